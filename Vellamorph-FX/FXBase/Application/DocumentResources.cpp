#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceId.h"

#include <algorithm>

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
    VM_MESSAGE << "Document::ReloadResource : reloading " << Core::WideToNarrow(resource->GetDisplayName());
    for (Scene* scene : scenes)
        if (scene)
            scene->audioSources.clear();

    // Source files are read from disk, not from the project archive.
    Core::ScopedFileArchive fromDisk(nullptr);
    Resource* fresh = nullptr;
    if (!resource->Recreate(&fresh) || !fresh)
        return false;
    if (resourceManager)
        resourceManager->ReplaceResource(resource, fresh);
    // The manager holds the new resource now; nodes keep naming it by the same id.
    fresh->Release();

    for (uint32_t d = 0; d < GetNumLoadedDocuments(); ++d) {
        Document* document = GetLoadedDocument(d);
        // Notifies every node whose resource property names the resource; the ids stay.
        RemapResourceId notify(fresh, fresh, true);
        document->Accept(&notify);
        for (Scene* scene : document->scenes) {
            if (!scene)
                continue;
            for (uint32_t i = 0; i < scene->layers.size(); ++i)
                if (Layer* layer = scene->layers[i])
                    layer->RebuildHierarchy(true, true);
        }
    }

    LayerChangeEvent change;
    SendEventToListener(&change, this, false);
    return true;
}

void Document::ReloadResourcesForFile(const std::u16string& path)
{
    if (!resourceManager)
        return;
    std::vector<Resource*> matches;
    for (uint32_t i = 0; i < resourceManager->GetNumResources(); ++i) {
        Resource* resource = resourceManager->GetResource(i);
        if (!resource || !resource->GetReflectChanges() || !resource->GetImporter())
            continue;
        std::vector<std::u16string> names;
        resource->GetImporter()->GetFileNames(names);
        for (const std::u16string& name : names) {
            if (Core::CompareNoCaseW(name, path) == 0) {
                if (std::find(matches.begin(), matches.end(), resource) == matches.end())
                    matches.push_back(resource);
                break;
            }
        }
    }
    // Held while the reloads replace them in the manager.
    for (Resource* resource : matches)
        resource->AddRef();
    for (Resource* resource : matches) {
        ReloadResource(resource);
        resource->Release();
    }
}

void Document::RebuildFileWatches()
{
    fileWatcher.EndAllWatches();
    if (!resourceManager)
        return;
    for (uint32_t i = 0; i < resourceManager->GetNumResources(); ++i) {
        Resource* resource = resourceManager->GetResource(i);
        if (!resource || !resource->GetReflectChanges() || !resource->GetImporter())
            continue;
        std::vector<std::u16string> names;
        resource->GetImporter()->GetFileNames(names);
        for (const std::u16string& name : names)
            fileWatcher.AddFile(name);
    }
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
