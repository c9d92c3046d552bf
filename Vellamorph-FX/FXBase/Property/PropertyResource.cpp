#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"

#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include <cstdio>
#include <cstring>

namespace Vellamorph::FXBase {

namespace {

// The resource the id names in the manager, or none (also for a failed-load placeholder).
Resource* Resolve(const ResourceManager& manager, int32_t id)
{
    Resource* resource = manager.FindResourceById(id);
    if (!resource || resource->IsOfClass(DummyResource::kClassGuid))
        return nullptr;
    return resource;
}

} // namespace

bool PropertyResource::Init(const std::string& propertyName, const std::string& defaultValue, Resource** variable)
{
    name = propertyName;
    defaultText = defaultValue;
    resourceId = ParseInt32(defaultValue.c_str());
    boundVariable = variable;
    return true;
}

void PropertyResource::GetResourceId(int32_t* out) const
{
    if (out)
        *out = resourceId;
}

Resource* PropertyResource::GetResource() const
{
    if (resourceId == 0)
        return nullptr;
    const Document* document = Document::GetCurrent();
    if (!document || !document->resourceManager)
        return nullptr;
    return Resolve(*document->resourceManager, resourceId);
}

void PropertyResource::Update(float /*time*/, bool write)
{
    if (!write || !boundVariable)
        return;
    if (resourceId == 0) {
        *boundVariable = nullptr;
        return;
    }
    const Document* document = Document::GetCurrent();
    if (!document || !document->resourceManager)
        return;
    *boundVariable = Resolve(*document->resourceManager, resourceId);
}

void PropertyResource::GetValueText(char* buffer, size_t size)
{
    if (buffer && size)
        std::snprintf(buffer, size, "%d", resourceId);
}

std::string PropertyResource::GetValueString()
{
    textCache = std::to_string(resourceId);
    return textCache;
}

void PropertyResource::SetValueFromText(const char* text)
{
    resourceId = ParseInt32(text);
}

void PropertyResource::SetValueFromString(const std::string& text)
{
    resourceId = ParseInt32(text.c_str());
}

} // namespace Vellamorph::FXBase
