#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"

#include "Vellamorph-FX/FXBase/Application/HeldList.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include <algorithm>

namespace Vellamorph::FXBase {

ResourceFolder::ResourceFolder() : id(NextFolderId()++) {}

ResourceFolder::~ResourceFolder()
{
    Clear();
}

int32_t& ResourceFolder::NextFolderId()
{
    static int32_t next = 1;
    return next;
}

bool ResourceFolder::AddResource(Resource* resource)
{
    if (!resource) {
        VM_ASSERT_FAILED("false") << "invalid resource";
        return false;
    }
    resource->AddRef();
    resources.push_back(resource);
    return true;
}

bool ResourceFolder::RemoveResource(Resource* resource)
{
    for (ResourceFolder* sub : folders)
        sub->RemoveResource(resource);
    auto it = std::find(resources.begin(), resources.end(), resource);
    if (it == resources.end())
        return false;
    resources.erase(it);
    resource->Release();
    return true;
}

void ResourceFolder::ReplaceResource(Resource* oldResource, Resource* newResource)
{
    if (!oldResource || !newResource) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return;
    }
    for (ResourceFolder* sub : folders)
        sub->ReplaceResource(oldResource, newResource);
    auto it = std::find(resources.begin(), resources.end(), oldResource);
    if (it == resources.end())
        return;
    newResource->AddRef();
    *it = newResource;
    oldResource->Release();
}

void ResourceFolder::Clear()
{
    std::vector<Resource*> r;
    std::vector<ResourceFolder*> f;
    r.swap(resources);
    f.swap(folders);
    for (ResourceFolder* sub : f)
        sub->Release();
    for (Resource* res : r)
        res->Release();
}

bool ResourceFolder::AddFolder(ResourceFolder* folder) { return HeldList::Add(folders, folder); }

bool ResourceFolder::RemoveFolder(ResourceFolder* folder) { return HeldList::Remove(folders, folder); }

bool ResourceFolder::DeleteFolder(ResourceFolder* folder) { return HeldList::Delete(folders, folder); }

bool ResourceFolder::Holds(const Resource* resource) const
{
    return std::find(resources.begin(), resources.end(), resource) != resources.end();
}

ResourceFolder* ResourceFolder::FindFolderOfResource(const Resource* resource)
{
    if (Holds(resource))
        return this;
    for (ResourceFolder* sub : folders)
        if (ResourceFolder* found = sub->FindFolderOfResource(resource))
            return found;
    return nullptr;
}

ResourceFolder* ResourceFolder::FindFolderById(int32_t folderId)
{
    if (id == folderId)
        return this;
    for (ResourceFolder* sub : folders)
        if (ResourceFolder* found = sub->FindFolderById(folderId))
            return found;
    return nullptr;
}

ResourceFolder* ResourceFolder::FindFolderByName(const std::u16string& folderName)
{
    if (name == folderName)
        return this;
    for (ResourceFolder* sub : folders)
        if (ResourceFolder* found = sub->FindFolderByName(folderName))
            return found;
    return nullptr;
}

ResourceFolder* ResourceFolder::FindParentOfFolder(int32_t folderId)
{
    for (ResourceFolder* sub : folders)
        if (sub->id == folderId)
            return this;
    for (ResourceFolder* sub : folders)
        if (ResourceFolder* found = sub->FindParentOfFolder(folderId))
            return found;
    return nullptr;
}

bool ResourceFolder::ContainsAnyOf(const std::vector<Resource*>& list) const
{
    for (const Resource* r : list)
        if (Holds(r))
            return true;
    for (const ResourceFolder* sub : folders)
        if (sub->ContainsAnyOf(list))
            return true;
    return false;
}

ResourceFolder* ResourceFolder::Clone() const
{
    auto* copy = new ResourceFolder();
    copy->name = name;
    copy->expanded = expanded;
    copy->id = id;
    for (Resource* r : resources)
        copy->AddResource(r);
    return copy;
}

bool ResourceFolder::WriteXml(SaveContext* context, const std::vector<Resource*>& list) const
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveContext";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    Core::Stream& out = *context->scriptStream;
    if (name.empty())
        Core::Stream::Printf(out, "\t\t<Folder>\n");
    else
        Core::Stream::Printf(out, "\t\t<Folder name=\"%s\" expanded=\"%d\">\n",
                             Core::XmlEscape(Core::WideToEscapedString(name)).c_str(), expanded ? 1 : 0);
    for (const ResourceFolder* sub : folders)
        sub->WriteXml(context, list);
    for (const Resource* r : resources)
        if (std::find(list.begin(), list.end(), r) != list.end())
            Core::Stream::Printf(out, "\t\t<FolderResource id=\"%d\"/>\n", r->GetId());
    Core::Stream::Printf(out, "\t\t</Folder>\n");
    return true;
}

} // namespace Vellamorph::FXBase
