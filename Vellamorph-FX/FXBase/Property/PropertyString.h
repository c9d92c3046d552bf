#pragma once
// A text property (kind 0): its text, copied into the node's string when evaluated.
#include "Vellamorph-FX/FXBase/Property/Property.h"

namespace Vellamorph::FXBase {

class PropertyString : public Property {
public:
    PropertyString() = default;
    ~PropertyString() override = default;

    bool Init(const std::string& propertyName, const std::string& defaultValue, std::string* variable);
    // A null text counts as empty.
    bool Init(const char* propertyName, const char* defaultValue, std::string* variable);
    void GetValue(std::string& out) const;

    int32_t GetPropertyType() const override { return kTypeString; }
    int32_t GetNumChannels() const override { return 1; }
    void Update(float time, bool write) override;
    std::string GetValueString() override { return value; }
    // Doubled carriage returns (from CR LF written as CR CR LF) are reduced to one.
    void SetValueFromString(const std::string& text) override;
    void* GetBoundVariable() const override { return boundVariable; }

    std::string value;
    std::string* boundVariable = nullptr;
};

} // namespace Vellamorph::FXBase
