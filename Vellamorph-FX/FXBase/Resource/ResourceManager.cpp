#include "Vellamorph-FX/FXBase/Resource/ResourceManager.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::FXBase {

ResourceManager::~ResourceManager()
{
    for (Resource* r : m_resources)
        r->Release();
}

void ResourceManager::AddResource(Resource* resource)
{
    if (!resource)
        return;
    resource->AddRef();
    m_resources.push_back(resource);
}

void ResourceManager::AddChildManager(ResourceManager* child)
{
    if (child && child != this)
        m_children.push_back(child);
}

Resource* ResourceManager::GetResource(uint32_t index) const
{
    if (index >= m_resources.size()) {
        VM_ASSERT_FAILED("index < GetNumResources()") << "index out of bounds";
        return nullptr;
    }
    return m_resources[index];
}

Resource* ResourceManager::FindOwnResource(int32_t id) const
{
    for (Resource* r : m_resources)
        if (r->GetId() == id)
            return r;
    for (const ResourceManager* child : m_children)
        if (Resource* r = child->FindOwnResource(id))
            return r;
    return nullptr;
}

Resource* ResourceManager::FindResourceById(int32_t id) const
{
    const uint32_t value = static_cast<uint32_t>(id);
    Resource* resource = FindOwnResource(static_cast<int32_t>(value & 0xFFFFu));
    const int32_t sub = static_cast<int32_t>(value >> 16);
    if (resource && sub != 0)
        return resource->FindSubResource(sub);
    return resource;
}

} // namespace Vellamorph::FXBase
