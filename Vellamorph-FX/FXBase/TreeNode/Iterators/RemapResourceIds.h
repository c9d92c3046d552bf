#pragma once
// Re-targets the references below a tree node from one resource manager to another, as
// node groups move between the document and an asset: each referenced resource is found
// again in the target by file name, loaded again, or kept as a placeholder, and the values
// are rewritten. With a container, resources brought in become its sub-resources.
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

namespace Vellamorph::FXBase {

class Resource;
class ResourceImporter;
class ResourceManager;

class RemapResourceIds : public TreeNodeIterator {
public:
    // The asset resource's class: its sub-resources stay separate when exporting.
    static const char kAssetResourceClassGuid[];

    RemapResourceIds(ResourceManager* sourceManager, ResourceManager* targetManager, bool notifyNodes,
                     bool makePlaceholders, bool exporting)
        : source(sourceManager), target(targetManager), notify(notifyNodes), placeholderMode(makePlaceholders),
          exportMode(exporting)
    {
    }

    void Visit(TreeNode* node) override;
    // Each answers a resource with a reference for the caller, or null.
    Resource* FindOrLoad(Resource* resource);
    Resource* FindOrMakePlaceholder(Resource* resource);

    ResourceManager* source;
    ResourceManager* target;
    Resource* container = nullptr;
    bool notify;
    bool placeholderMode;
    bool exportMode;

private:
    Resource* FindByFileName(Resource* resource) const;
    Resource* Bring(Resource* resource);
    void FileUnderContainer(Resource* resource) const;
    static ResourceImporter* MakePlaceholderImporter(const ResourceImporter* original);
};

} // namespace Vellamorph::FXBase
