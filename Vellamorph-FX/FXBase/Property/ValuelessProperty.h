#pragma once
// A row of a group's list that holds no value: it has only its name, which is also what it
// shows. TypeCode is the property type it reports.
#include "Vellamorph-FX/FXBase/Property/Property.h"

namespace Vellamorph::FXBase {

template <int32_t TypeCode>
class ValuelessProperty : public Property {
public:
    bool Init(const std::string& propertyName)
    {
        name = propertyName;
        return true;
    }

    int32_t GetPropertyType() const override { return TypeCode; }
    int32_t GetNumChannels() const override { return 1; }
    void Update(float /*time*/, bool /*write*/) override {}
    std::string GetValueString() override { return name; }
    void SetValueFromString(const std::string& /*text*/) override {}
    void* GetBoundVariable() const override { return nullptr; }
};

} // namespace Vellamorph::FXBase
