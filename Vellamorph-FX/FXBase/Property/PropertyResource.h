#pragma once
// A resource reference (kind 2): low 16 bits the resource id, high 16 bits a sub-resource
// id (0 for the resource itself). Evaluating hands the node the resolved resource, or none
// for id 0, an unknown id or a placeholder of a resource that failed to load.
#include "Vellamorph-FX/FXBase/Property/Property.h"

namespace Vellamorph::FXBase {

class Resource;

class PropertyResource : public Property {
public:
    PropertyResource() = default;
    ~PropertyResource() override = default;

    bool Init(const std::string& propertyName, const std::string& defaultValue, Resource** variable);
    void GetResourceId(int32_t* out) const;
    Resource* GetResource() const;

    int32_t GetPropertyType() const override { return kTypeResource; }
    int32_t GetNumChannels() const override { return 1; }
    void Update(float time, bool write) override;
    void GetValueText(char* buffer, size_t size) override;
    std::string GetValueString() override;
    void SetValueFromText(const char* text) override;
    void SetValueFromString(const std::string& text) override;
    void* GetBoundVariable() const override { return boundVariable; }

    int32_t resourceId = 0;
    Resource** boundVariable = nullptr;
    std::string textCache;
};

} // namespace Vellamorph::FXBase
