#pragma once
// A user folder of the resource manager: a wide name, the resources filed in it and its
// sub-folders, each held by one reference and released when the folder goes. Ids come from
// a process-wide counter that restarts at 1 whenever a manager is cleared.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class Resource;
class SaveContext;

class ResourceFolder : public Core::RefCounter {
public:
    ResourceFolder();
    ~ResourceFolder() override;
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    static int32_t& NextFolderId();

    bool AddResource(Resource* resource);
    // Sub-folders first; true only when this folder's own list held it.
    bool RemoveResource(Resource* resource);
    void ReplaceResource(Resource* oldResource, Resource* newResource);
    void Clear();
    bool AddFolder(ResourceFolder* folder);
    bool RemoveFolder(ResourceFolder* folder);
    bool DeleteFolder(ResourceFolder* folder);

    bool Holds(const Resource* resource) const;
    ResourceFolder* FindFolderOfResource(const Resource* resource);
    ResourceFolder* FindFolderById(int32_t folderId);
    ResourceFolder* FindFolderByName(const std::u16string& folderName);
    ResourceFolder* FindParentOfFolder(int32_t folderId);
    bool ContainsAnyOf(const std::vector<Resource*>& list) const;
    // Same name, expanded flag and id, the same resources; no sub-folders.
    ResourceFolder* Clone() const;

    // Writes this folder, its sub-folders, and the entries for resources in the given list.
    bool WriteXml(SaveContext* context, const std::vector<Resource*>& list) const;

    std::u16string name;
    std::vector<Resource*> resources;
    std::vector<ResourceFolder*> folders;
    int32_t id = 0;
    bool expanded = true;
};

} // namespace Vellamorph::FXBase
