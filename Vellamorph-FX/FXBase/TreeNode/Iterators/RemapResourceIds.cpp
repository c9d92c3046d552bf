#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceIds.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/TreeNodeCasts.h"

namespace Vellamorph::FXBase {

const char RemapResourceIds::kAssetResourceClassGuid[] = "6C67170C-6313-4139-A258-CF1AB5EEFDE7";

namespace {

uint32_t U(int32_t v)
{
    return static_cast<uint32_t>(v);
}

} // namespace

Resource* RemapResourceIds::Bring(Resource* resource)
{
    return placeholderMode ? FindOrMakePlaceholder(resource) : FindOrLoad(resource);
}

void RemapResourceIds::Visit(TreeNode* treeNode)
{
    if (!treeNode) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return;
    }
    if (!source || !target)
        return;
    if (Node* node = AsNode(treeNode)) {
        NodeInstanceAccess* access = NodeInstanceAccess::Get();
        const uint32_t r = U(access->GetInstanceResourceId(node));
        if (r == 0)
            return;
        if (exportMode) {
            access->SetNodeInstanceOwner(node, std::string(), 0);
            return;
        }
        Resource* p = source->FindResourceById(static_cast<int32_t>(r));
        if (!p)
            return;
        Resource* q = Bring(p);
        if (!q)
            return;
        const uint32_t id = q->GetParent() ? (((r >> 16) + U(q->GetId())) << 16) | U(q->GetParent()->GetId())
                                           : U(q->GetId()) | ((r >> 16) << 16);
        access->SetNodeInstanceOwner(node, access->GetInstanceOwnerName(node), static_cast<int32_t>(id));
        q->Release();
        return;
    }

    PropertyResource* property = AsResourceProperty(treeNode);
    if (!property || property->resourceId < 1)
        return;
    const uint32_t v = U(property->resourceId);
    Resource* p = source->FindResourceById(property->resourceId);
    if (p) {
        bool keepSub = false;
        if (Resource* parent = p->GetParent()) {
            if (exportMode && parent->IsOfClass(kAssetResourceClassGuid))
                keepSub = true;
            else
                p = parent;
        }
        if (Resource* r = Bring(p)) {
            uint32_t value;
            if (r->GetParent())
                value = ((U(r->GetId()) + (v >= 0x10000u ? v >> 16 : 0)) << 16) | U(r->GetParent()->GetId());
            else
                value = keepSub ? U(r->GetId()) : U(r->GetId()) | (v & 0xFFFF0000u);
            property->resourceId = static_cast<int32_t>(value);
            r->Release();
        } else if (!p->IsInternal()) {
            property->resourceId = 0;
        }
    } else {
        Resource* there = target->FindResourceById(property->resourceId);
        if (!there || !there->IsInternal())
            property->resourceId = 0;
    }
    if (notify)
        NotifyOwner(property);
}

Resource* RemapResourceIds::FindByFileName(Resource* resource) const
{
    const std::u16string name = resource->GetFileName();
    if (container)
        for (Resource* sub : container->GetSubResources())
            if (sub->GetFileName() == name) {
                sub->AddRef();
                return sub;
            }
    for (Resource* r : target->GetResources())
        if (r->GetFileName() == name) {
            r->AddRef();
            return r;
        }
    return nullptr;
}

void RemapResourceIds::FileUnderContainer(Resource* resource) const
{
    resource->SetId(static_cast<int32_t>(container->GetNumSubResources()) + 1);
    container->AddSubResource(resource);
    resource->SetParent(container);
}

Resource* RemapResourceIds::FindOrLoad(Resource* resource)
{
    if (!Document::GetCurrent()) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
        return nullptr;
    }
    if (!resource)
        return nullptr;
    if (Resource* found = FindByFileName(resource))
        return found;
    if (resource->IsInternal() || !resource->GetImporter())
        return nullptr;
    FactoryManager* factories = Document::GetCurrentFactoryManager();
    ResourceImporter* importer =
        factories ? factories->CreateResourceImporter(resource->GetImporter()->GetClassGuid()) : nullptr;
    if (!importer)
        return nullptr;
    resource->GetImporter()->CopyValuesByIndexTo(importer);
    Resource* loaded = nullptr;
    if (!importer->Load(&loaded) || !loaded) {
        VM_WARNING << "unable to create resource";
        importer->Release();
        return nullptr;
    }
    if (!container) {
        loaded->SetId(target->GetFreeResourceId());
        target->AddResource(loaded);
    } else {
        FileUnderContainer(loaded);
        for (Resource* sub : loaded->GetSubResources())
            FileUnderContainer(sub);
        loaded->ClearSubResources();
    }
    importer->Release();
    return loaded;
}

ResourceImporter* RemapResourceIds::MakePlaceholderImporter(const ResourceImporter* original)
{
    auto* importer = new DummyResourceImporter();
    if (!original)
        return importer;
    importer->SetClassInfo(original->GetClassInfo());
    std::vector<Property*> properties;
    original->CollectProperties(properties);
    for (Property* p : properties)
        if (Property* copy = p->Clone())
            importer->AddProperty(p->group ? p->group->name : std::string(), copy);
    return importer;
}

Resource* RemapResourceIds::FindOrMakePlaceholder(Resource* resource)
{
    if (!Document::GetCurrent()) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
        return nullptr;
    }
    if (!resource)
        return nullptr;
    if (Resource* found = FindByFileName(resource))
        return found;
    if (resource->IsInternal())
        return nullptr;
    ResourceImporter* importer = MakePlaceholderImporter(resource->GetImporter());
    Resource* made = nullptr;
    if (!importer->Load(&made) || !made) {
        VM_WARNING << "unable to create resource";
        importer->Release();
        return nullptr;
    }
    auto* placeholder = static_cast<DummyResource*>(made);
    placeholder->SetId(target->GetFreeResourceId());
    placeholder->fileName = resource->GetFileName();
    for (Resource* sub : resource->GetSubResources()) {
        ResourceImporter* subImporter = MakePlaceholderImporter(sub->GetImporter());
        Resource* subMade = nullptr;
        if (subImporter->Load(&subMade) && subMade) {
            subMade->SetId(sub->GetId());
            subMade->SetParent(placeholder);
            placeholder->AddSubResource(subMade);
            subMade->Release();
        }
        subImporter->Release();
    }
    if (container)
        FileUnderContainer(placeholder);
    else
        target->AddResource(placeholder);
    importer->Release();
    return placeholder;
}

} // namespace Vellamorph::FXBase
