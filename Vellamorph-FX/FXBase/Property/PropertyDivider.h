#pragma once
// A labelled line in a group's list (kind 3): no value; its label is its name.
#include "Vellamorph-FX/FXBase/Property/Property.h"

namespace Vellamorph::FXBase {

class PropertyDivider : public Property {
public:
    PropertyDivider() = default;
    ~PropertyDivider() override = default;

    bool Init(const std::string& propertyName)
    {
        name = propertyName;
        return true;
    }

    int32_t GetPropertyType() const override { return kTypeDivider; }
    int32_t GetNumChannels() const override { return 1; }
    void Update(float /*time*/, bool /*write*/) override {}
    std::string GetValueString() override { return name; }
    void SetValueFromString(const std::string& /*text*/) override {}
    void* GetBoundVariable() const override { return nullptr; }
};

} // namespace Vellamorph::FXBase
