#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include "Vellamorph-FX/FXBase/Application/HeldList.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/ResourceRefIterator.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Vellamorph::FXBase {

namespace {

// A whole decimal integer (optional sign, digits, nothing else); false for anything else.
bool ParseWholeInt(const char* text, int64_t& out)
{
    if (!text || !*text)
        return false;
    const char* end = text + std::strlen(text);
    if (*text == '+')
        ++text;
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

// A top-level resource id read from a file, with the load's offset: 1 to 65535.
bool ReadResourceId(const char* text, int32_t offset, int32_t& out)
{
    int64_t value = 0;
    if (!ParseWholeInt(text, value))
        return false;
    value += offset;
    if (value < 1 || value > 0xFFFF)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool IsTrueFlag(const char* text)
{
    int64_t value = 0;
    return ParseWholeInt(text, value) && value != 0;
}

} // namespace

ResourceManager::ResourceManager(Document* owner) : m_owner(owner) {}

ResourceManager::~ResourceManager()
{
    Clear();
}

Resource* ResourceManager::GetResource(uint32_t index) const
{
    if (index >= m_resources.size()) {
        VM_ASSERT_FAILED("index < GetNumResources()") << "index out of bounds";
        return nullptr;
    }
    return m_resources[index];
}

bool ResourceManager::AddResource(Resource* resource)
{
    if (!resource) {
        VM_ASSERT_FAILED("false") << "invalid resource";
        return false;
    }
    resource->AddRef();
    m_resources.push_back(resource);
    return true;
}

Resource* ResourceManager::FindOwnResource(int32_t id) const
{
    for (Resource* r : m_resources)
        if (r->GetId() == id)
            return r;
    return nullptr;
}

Resource* ResourceManager::FindResourceById(int32_t reference) const
{
    const uint32_t value = static_cast<uint32_t>(reference);
    const auto low = static_cast<int32_t>(value & 0xFFFFu);
    const auto sub = static_cast<int32_t>((value >> 16) & 0xFFFFu);
    if (Resource* r = FindOwnResource(low))
        return sub == 0 ? r : r->FindSubResource(sub);
    if (!m_owner)
        return nullptr;
    // Only the referenced documents' own lists: documents may reference each other.
    for (const Document* doc : m_owner->xrefDocuments)
        if (doc && doc->resourceManager && doc->resourceManager != this)
            if (Resource* r = doc->resourceManager->FindOwnResource(low))
                return r;
    return nullptr;
}

Resource* ResourceManager::FindResourceOfClass(int32_t reference, const char* classGuid) const
{
    Resource* r = FindResourceById(reference);
    return r && r->IsOfClass(classGuid) ? r : nullptr;
}

int32_t ResourceManager::GetFreeResourceId() const
{
    for (int32_t id = 1;; ++id)
        if (!FindOwnResource(id))
            return id;
}

int32_t ResourceManager::GetMaxResourceId() const
{
    int32_t best = 0;
    for (const Resource* r : m_resources)
        if (r->GetId() < 64000 && r->GetId() > best)
            best = r->GetId();
    return best;
}

bool ResourceManager::RemoveResource(Resource* resource)
{
    for (ResourceFolder* f : m_folders)
        f->RemoveResource(resource);
    auto it = std::find(m_resources.begin(), m_resources.end(), resource);
    if (it == m_resources.end())
        return false;
    m_resources.erase(it);
    return true;
}

bool ResourceManager::DeleteResource(Resource* resource)
{
    if (!RemoveResource(resource))
        return false;
    resource->Release();
    return true;
}

bool ResourceManager::ReplaceResource(Resource* oldResource, Resource* newResource)
{
    if (!oldResource || !newResource) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    auto it = std::find(m_resources.begin(), m_resources.end(), oldResource);
    if (it == m_resources.end())
        return false;
    *it = newResource;
    newResource->AddRef();
    for (ResourceFolder* top : m_folders) {
        if (ResourceFolder* target = top->FindFolderOfResource(oldResource)) {
            target->RemoveResource(oldResource);
            target->AddResource(newResource);
            break;
        }
    }
    oldResource->Release();
    return true;
}

void ResourceManager::Clear()
{
    std::vector<ResourceFolder*> folders;
    std::vector<Resource*> resources;
    folders.swap(m_folders);
    resources.swap(m_resources);
    for (ResourceFolder* f : folders)
        f->Release();
    ResourceFolder::NextFolderId() = 1;
    for (Resource* r : resources)
        r->Release();
}

void ResourceManager::CollectFileNames(std::vector<std::u16string>& names) const
{
    for (Resource* r : m_resources) {
        ResourceImporter* importer = r->GetImporter();
        if (!importer) {
            VM_ASSERT_FAILED("resImp != 0") << "invalid resourceImporter";
            continue;
        }
        importer->GetFileNames(names);
    }
}

bool ResourceManager::CountResourcesByClass(std::map<std::string, int32_t>& counts) const
{
    for (Resource* r : m_resources)
        if (ResourceImporter* importer = r->GetImporter())
            ++counts[importer->GetClassGuid()];
    return true;
}

bool ResourceManager::PurgeUnusedResources(TreeNode* documentTree)
{
    if (!documentTree) {
        VM_ASSERT_FAILED("false") << "invalid document";
        return false;
    }
    std::vector<Resource*> unused;
    for (Resource* r : m_resources) {
        ResourceRefIterator counter(r->GetId());
        documentTree->Accept(&counter);
        int32_t uses = counter.count;
        for (const Resource* sub : r->GetSubResources()) {
            ResourceRefIterator subCounter(static_cast<int32_t>((static_cast<uint32_t>(sub->GetId()) << 16) |
                                                                (static_cast<uint32_t>(r->GetId()) & 0xFFFFu)));
            documentTree->Accept(&subCounter);
            uses += subCounter.count;
        }
        if (uses == 0)
            unused.push_back(r);
    }
    for (Resource* r : unused)
        if (RemoveResource(r))
            r->Release();
    return true;
}

void ResourceManager::NotifyDocumentLoaded()
{
    for (Resource* r : m_resources)
        r->OnDocumentLoaded();
}

ResourceFolder* ResourceManager::GetFolder(uint32_t index) const
{
    if (index >= m_folders.size()) {
        VM_ASSERT_FAILED("index < GetNumFolders()") << "index out of bounds";
        return nullptr;
    }
    return m_folders[index];
}

bool ResourceManager::AddFolder(ResourceFolder* folder) { return HeldList::Add(m_folders, folder); }

bool ResourceManager::RemoveFolder(ResourceFolder* folder) { return HeldList::Remove(m_folders, folder); }

bool ResourceManager::DeleteFolder(ResourceFolder* folder) { return HeldList::Delete(m_folders, folder); }

ResourceFolder* ResourceManager::FindFolderOfResource(const Resource* resource) const
{
    for (ResourceFolder* f : m_folders)
        if (ResourceFolder* found = f->FindFolderOfResource(resource))
            return found;
    return nullptr;
}

ResourceFolder* ResourceManager::FindFolderById(int32_t folderId) const
{
    for (ResourceFolder* f : m_folders)
        if (ResourceFolder* found = f->FindFolderById(folderId))
            return found;
    return nullptr;
}

ResourceFolder* ResourceManager::FindTopFolderByName(const std::u16string& name) const
{
    for (ResourceFolder* f : m_folders)
        if (f->name == name)
            return f;
    return nullptr;
}

ResourceFolder* ResourceManager::GetParentFolder(int32_t folderId) const
{
    for (ResourceFolder* f : m_folders)
        if (ResourceFolder* found = f->FindParentOfFolder(folderId))
            return found;
    return nullptr;
}

bool ResourceManager::SharesParentSubtree(int32_t a, int32_t b) const
{
    ResourceFolder* parent = GetParentFolder(a);
    return parent && parent->FindFolderById(b) != nullptr;
}

// ---- the ResourceManager element ----

bool ResourceManager::WriteXml(SaveContext* context, const std::vector<Resource*>& list, bool withFolders) const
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

    // The loading screens come first so the player can show them while the rest loads.
    std::vector<Resource*> chosen;
    std::vector<Resource*> rest;
    const Document* doc = Document::GetCurrent();
    for (Resource* r : list) {
        const bool loadingScreen =
            doc && r && (r->GetId() == doc->settings.loadingScreenResource || r->GetId() == doc->settings.loadingScreenResource2);
        (loadingScreen ? chosen : rest).push_back(r);
    }
    chosen.insert(chosen.end(), rest.begin(), rest.end());
    Core::Stream::Printf(out, "\t<ResourceManager numResources=\"%d\">\n", static_cast<int32_t>(chosen.size()));

    for (Resource* r : chosen) {
        if (!r || r->IsInternal())
            continue;
        ResourceImporter* importer = r->GetImporter();
        if (!importer) {
            VM_ASSERT_FAILED("resImp != 0") << "invalid resourceImporter";
            continue;
        }
        r->PrepareForSave();
        std::string classId = importer->GetClassInfo().classId;
        if (classId.empty())
            classId = importer->GetClassGuid();
        const std::string classText = Core::XmlEscape(classId);
        if (r->GetExdesc().empty())
            Core::Stream::Printf(out, "\t\t<Resource id=\"%d\" classId=\"%s\" reflectChanges=\"%d\" >\n", r->GetId(),
                                 classText.c_str(), r->GetReflectChanges() ? 1 : 0);
        else
            Core::Stream::Printf(out, "\t\t<Resource id=\"%d\" classId=\"%s\" exdesc=\"%s\" reflectChanges=\"%d\" >\n",
                                 r->GetId(), classText.c_str(), Core::XmlEscape(r->GetExdesc()).c_str(),
                                 r->GetReflectChanges() ? 1 : 0);
        importer->UpdateProperties(0.0f);
        importer->SaveXml(context);

        for (Resource* sub : r->GetSubResources()) {
            std::string fileName;
            if (sub->IsOfClass(DummyResource::kClassGuid)) {
                fileName = Core::WideToEscapedString(static_cast<DummyResource*>(sub)->fileName);
            } else {
                Property* file = sub->GetImporter() ? sub->GetImporter()->FindProperty("", "Filename") : nullptr;
                if (!file)
                    continue;
                fileName = file->GetValueString();
            }
            if (fileName.empty())
                Core::Stream::Printf(out, "\t\t<SubResource id=\"%d\" />\n", sub->GetId());
            else
                Core::Stream::Printf(out, "\t\t<SubResource id=\"%d\" filename=\"%s\" />\n", sub->GetId(),
                                     Core::XmlEscape(fileName).c_str());
        }
        Core::Stream::Printf(out, "\t\t</Resource>\n");
    }

    if (withFolders)
        for (const ResourceFolder* f : m_folders)
            f->WriteXml(context, list);
    Core::Stream::Printf(out, "\t</ResourceManager>\n");
    return true;
}

bool ResourceManager::ReadXml(DocumentLoadContext* context)
{
    return ReadResources(context, false);
}

bool ResourceManager::ReadProjectXml(DocumentLoadContext* context)
{
    return ReadResources(context, true);
}

ResourceImporter* ResourceManager::MakePlaceholderFor(ResourceImporter* failed)
{
    auto* placeholder = new DummyResourceImporter();
    placeholder->SetClassInfo(failed->GetClassInfo());
    std::vector<Property*> properties;
    failed->CollectProperties(properties);
    for (Property* p : properties)
        if (Property* copy = p->Clone())
            placeholder->AddProperty("", copy);
    return placeholder;
}

void ResourceManager::ReadPlaceholderSubResources(Core::XmlNode* element, Resource* resource)
{
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child || child->name != "SubResource")
            continue;
        int64_t subId = 0;
        if (!ParseWholeInt(child->GetAttributeValue("id"), subId) || subId < 1 || subId > 0xFFFF) {
            VM_ASSERT_FAILED("false") << "invalid subResource id";
            continue;
        }
        auto* importer = new DummyResourceImporter();
        Resource* made = nullptr;
        importer->Load(&made);
        auto* sub = static_cast<DummyResource*>(made);
        if (const char* fileName = child->GetAttributeValue("filename"))
            sub->fileName = Core::EscapedStringToWide(fileName);
        sub->SetId(static_cast<int32_t>(subId));
        sub->SetParent(resource);
        resource->AddSubResource(sub);
        sub->Release();
        importer->Release();
    }
}

bool ResourceManager::ReadResources(DocumentLoadContext* context, bool projectRules)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid loadContext";
        return false;
    }
    Core::XmlNode* element = context->GetCurrentElement();
    if (!element) {
        VM_ASSERT_FAILED("false") << "invalid xmlNode";
        return false;
    }
    if (!Document::GetCurrent()) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
        return false;
    }
    FactoryManager* factories = Document::GetCurrentFactoryManager();

    // First pass: every element must carry a readable id; the new ones are the progress total.
    int32_t total = 0;
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        if (child->name != "Resource")
            continue;
        int32_t id = 0;
        if (!ReadResourceId(child->GetAttributeValue("id"), context->resourceIdOffset, id)) {
            VM_ASSERT_FAILED("false") << "invalid resource";
            return false;
        }
        if (!FindOwnResource(id))
            ++total;
    }
    ResourceCallback* callback = Document::GetCurrent()->resourceCallback;
    int32_t processed = 0;

    bool ok = true;
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        context->SetCurrentElement(child);
        if (projectRules && child->name == "Folder") {
            ReadFolder(context, child, nullptr);
            continue;
        }
        if (projectRules && child->name == "FolderResource") {
            VM_ASSERT_FAILED("false") << "Invalid folder";
            continue;
        }
        if (child->name != "Resource")
            continue;
        int32_t savedId = 0;
        const char* classId = child->GetAttributeValue("classId");
        if (!ReadResourceId(child->GetAttributeValue("id"), context->resourceIdOffset, savedId) || !classId) {
            VM_ASSERT_FAILED("false") << "invalid resource";
            ok = false;
            break;
        }
        if (!projectRules && FindOwnResource(savedId))
            continue;

        ResourceImporter* importer = factories ? factories->CreateResourceImporter(classId) : nullptr;
        if (!importer) {
            VM_ASSERT_FAILED("false") << "unable to create resourceImporter: " << classId;
            if (projectRules) {
                VM_ASSERT_FAILED("m_resourceImporter && m_resourceId >= 0") << "unable to create resourceImporter";
                ok = false;
                break;
            }
            continue;
        }
        if (!importer->ReadXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to load resourceImporter";
            importer->Release();
            continue;
        }
        const int32_t processedBefore = processed++;
        Resource* resource = nullptr;
        if (!importer->Load(&resource) || !resource) {
            if (!projectRules) {
                VM_ASSERT_FAILED("false") << "unable to create resource";
                importer->Release();
                continue;
            }
            VM_WARNING << "unable to create resource";
            ResourceImporter* placeholder = MakePlaceholderFor(importer);
            importer->Release();
            importer = placeholder;
            resource = nullptr;
            importer->Load(&resource);
        }
        importer->Release();

        if (projectRules) {
            const int32_t newId = GetFreeResourceId();
            context->AddResourceIdMapping(savedId, newId);
            resource->SetId(newId);
        } else {
            resource->SetId(savedId);
        }
        if (const char* exdesc = child->GetAttributeValue("exdesc"))
            resource->SetExdesc(exdesc);
        resource->SetReflectChanges(IsTrueFlag(child->GetAttributeValue("reflectChanges")));
        if (projectRules && resource->IsOfClass(DummyResource::kClassGuid))
            ReadPlaceholderSubResources(child, resource);

        if (!projectRules && (context->loadFlags & DocumentLoadContext::kReuseResources)) {
            const std::u16string fileName = resource->GetFileName();
            Resource* same = nullptr;
            for (Resource* existing : m_resources) {
                if (!fileName.empty() && Core::CompareNoCaseW(existing->GetFileName(), fileName) == 0 &&
                    Core::CompareNoCase(existing->GetClassGuid(), resource->GetClassGuid()) == 0) {
                    same = existing;
                    break;
                }
            }
            if (same) {
                context->AddResourceIdMapping(savedId, same->GetId());
                resource->Release();
                continue;
            }
        }
        AddResource(resource);
        if (callback) {
            const float fraction = total > 0 ? static_cast<float>(processedBefore) / static_cast<float>(total) : 0.5f;
            callback->OnLoadProgress(resource, std::clamp(fraction, 0.0f, 1.0f));
        }
        resource->Release();
    }
    context->SetCurrentElement(element);
    return ok;
}

void ResourceManager::ReadFolder(DocumentLoadContext* context, Core::XmlNode* element, ResourceFolder* enclosing)
{
    const char* nameText = element->GetAttributeValue("name");
    std::u16string name = nameText ? Core::EscapedStringToWide(nameText) : std::u16string();
    if (name.empty())
        name = u"Unnamed";

    ResourceFolder* folder = enclosing ? enclosing->FindFolderByName(name) : FindTopFolderByName(name);
    if (!folder) {
        folder = new ResourceFolder();
        folder->name = name;
        if (const char* expanded = element->GetAttributeValue("expanded"))
            folder->expanded = IsTrueFlag(expanded);
        if (enclosing)
            enclosing->AddFolder(folder);
        else
            AddFolder(folder);
        folder->Release();
    }

    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child)
            continue;
        if (child->name == "Folder") {
            ReadFolder(context, child, folder);
            continue;
        }
        if (child->name != "FolderResource")
            continue;
        int32_t savedId = 0;
        Resource* resource = nullptr;
        if (ReadResourceId(child->GetAttributeValue("id"), context->resourceIdOffset, savedId))
            if (const int32_t id = context->MapResourceId(savedId))
                resource = FindOwnResource(id);
        if (!resource) {
            VM_ASSERT_FAILED("false") << "Invalid resource for folder";
            continue;
        }
        if (FindFolderOfResource(resource)) {
            VM_ASSERT_FAILED("false") << "Resource already has a folder";
            continue;
        }
        folder->AddResource(resource);
    }
}

} // namespace Vellamorph::FXBase
