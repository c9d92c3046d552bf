#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

namespace Vellamorph::FXBase {

bool Document::QueueResourceReload(Resource* resource)
{
    if (!resource)
        return false;
    resource->AddRef();
    pendingReloads.push_back(resource);
    return true;
}

uint32_t Document::ProcessPendingReloads()
{
    // Taken off the list first: a reload may queue again.
    std::vector<Resource*> pending;
    pending.swap(pendingReloads);
    for (Resource* resource : pending) {
        // A resource nobody else holds any more is simply gone.
        if (resource->Release() > 0)
            ReloadResource(resource);
    }
    return static_cast<uint32_t>(pending.size());
}

bool Document::ReloadResource(Resource* resource)
{
    if (!resource)
        return false;
    // Recreating a resource from its importer comes with the resource classes; until then
    // nothing can be recreated and the old resource stays.
    VM_WARNING << "Document::ReloadResource : resource " << resource->GetId() << " cannot be recreated";
    return false;
}

void Document::ReloadResourcesForFile(const std::u16string& /*path*/)
{
    // No resource reflects changes of its source files until the resource classes exist.
}

void Document::RebuildFileWatches()
{
    fileWatcher.EndAllWatches();
}

bool Document::AddResourceFile(const std::u16string& source, const std::u16string& destination)
{
    std::u16string drive, directory, name, extension;
    Core::SplitPathW(assetFolder, drive, directory, name, extension);
    std::u16string destDrive, destDirectory, destName, destExtension;
    Core::SplitPathW(destination.empty() ? source : destination, destDrive, destDirectory, destName, destExtension);
    const std::u16string path = drive + directory + destName + destExtension;
    VM_MESSAGE << "AddResourceFile source: " << Core::WideToNarrow(source) << ", dest: " << Core::WideToNarrow(path);
    return true;
}

} // namespace Vellamorph::FXBase
