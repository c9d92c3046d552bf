#pragma once
// A document's top-level resources, kept by integer id in insertion order, with a tree of
// user folders. Holds one reference on each resource and each top-level folder. A reference
// value's low 16 bits name a resource here (or, failing that, in a document the owner
// references), its high 16 bits one of its sub-resources. Reads and writes the
// ResourceManager element of project and asset documents.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellamorph::Core {
class XmlNode;
}

namespace Vellamorph::FXBase {

class Document;
class DocumentLoadContext;
class Resource;
class ResourceFolder;
class ResourceImporter;
class SaveContext;
class TreeNode;

class ResourceManager {
public:
    explicit ResourceManager(Document* owner = nullptr);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    Document* GetOwner() const { return m_owner; }
    uint32_t GetNumResources() const { return static_cast<uint32_t>(m_resources.size()); }
    Resource* GetResource(uint32_t index) const;
    const std::vector<Resource*>& GetResources() const { return m_resources; }
    bool AddResource(Resource* resource);
    Resource* FindResourceById(int32_t reference) const;
    // The resource the reference names when it is of the expected class, else none: an id
    // from a project, script or peer may name a resource of any class.
    Resource* FindResourceOfClass(int32_t reference, const char* classGuid) const;
    template <class T>
    T* FindResourceAs(int32_t reference) const
    {
        return static_cast<T*>(FindResourceOfClass(reference, T::kClassGuid));
    }
    int32_t GetFreeResourceId() const;
    int32_t GetMaxResourceId() const;
    bool RemoveResource(Resource* resource);
    bool DeleteResource(Resource* resource);
    bool ReplaceResource(Resource* oldResource, Resource* newResource);
    void Clear();
    void CollectFileNames(std::vector<std::u16string>& names) const;
    bool CountResourcesByClass(std::map<std::string, int32_t>& counts) const;
    // Releases the resources that nothing below documentTree refers to. The tree is the
    // caller's: with none nothing is purged.
    bool PurgeUnusedResources(TreeNode* documentTree);
    void NotifyDocumentLoaded();

    uint32_t GetNumFolders() const { return static_cast<uint32_t>(m_folders.size()); }
    ResourceFolder* GetFolder(uint32_t index) const;
    bool AddFolder(ResourceFolder* folder);
    bool RemoveFolder(ResourceFolder* folder);
    bool DeleteFolder(ResourceFolder* folder);
    ResourceFolder* FindFolderOfResource(const Resource* resource) const;
    ResourceFolder* FindFolderById(int32_t folderId) const;
    ResourceFolder* FindTopFolderByName(const std::u16string& name) const;
    ResourceFolder* GetParentFolder(int32_t folderId) const;
    bool SharesParentSubtree(int32_t a, int32_t b) const;

    bool WriteXml(SaveContext* context, const std::vector<Resource*>& list, bool withFolders) const;
    bool WriteAllXml(SaveContext* context) const { return WriteXml(context, m_resources, true); }
    // The element-tree reader: saved id plus the context's offset, ids already held are
    // skipped, an element whose resource cannot be made is skipped; folders are not read.
    bool ReadXml(DocumentLoadContext* context);
    // The project reader's rules over the same element: every resource gets a free id (the
    // context records saved id -> new id), a failed load leaves a placeholder that keeps the
    // element, placeholders get their SubResource entries, folders are read. False when an
    // element names an importer class that cannot be created.
    bool ReadProjectXml(DocumentLoadContext* context);
    // A placeholder importer that keeps the failed importer's class record and copies of its
    // properties (caller's reference).
    static ResourceImporter* MakePlaceholderFor(ResourceImporter* failed);

private:
    Resource* FindOwnResource(int32_t id) const;
    bool ReadResources(DocumentLoadContext* context, bool projectRules);
    void ReadFolder(DocumentLoadContext* context, Core::XmlNode* element, ResourceFolder* enclosing);
    static void ReadPlaceholderSubResources(Core::XmlNode* element, Resource* resource);

    Document* m_owner = nullptr;
    std::vector<Resource*> m_resources;
    std::vector<ResourceFolder*> m_folders;
};

} // namespace Vellamorph::FXBase
