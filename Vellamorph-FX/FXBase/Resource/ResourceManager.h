#pragma once
// The resources of a document, found by id: the low 16 bits name a resource of this manager
// or of a child manager, a non-zero high half one of its sub-resources. The manager holds a
// reference on each resource; child managers are not owned.
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include <vector>

namespace Vellamorph::FXBase {

class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void AddResource(Resource* resource);
    void AddChildManager(ResourceManager* child);
    Resource* FindResourceById(int32_t id) const;
    uint32_t GetNumResources() const { return static_cast<uint32_t>(m_resources.size()); }
    Resource* GetResource(uint32_t index) const;

private:
    Resource* FindOwnResource(int32_t id) const;

    std::vector<Resource*> m_resources;
    std::vector<ResourceManager*> m_children;
};

} // namespace Vellamorph::FXBase
