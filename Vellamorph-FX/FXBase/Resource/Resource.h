#pragma once
// The base of every loadable asset of a document. A resource is made by its importer, which
// it references for its whole life (the importer's properties are its settings); the
// resource manager keeps it by id. Sub-resources are referenced by their parent and found
// only through it; their parent pointer is set by the code that builds them.
// A reference value: low 16 bits a top-level id, high 16 bits a sub-resource id, 0 none.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class Node;
class PreviewBitmap;
class ResourceImporter;
struct VideoFrameInfo;

class Resource : public Core::RefCounter, public TreeNode {
public:
    explicit Resource(ResourceImporter* importer);
    ~Resource() override;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // ---- virtual operations, in slot order ----
    // One static text per class: callers may compare the address.
    virtual const char* GetClassGuid() const = 0;
    virtual std::u16string GetFileName() const = 0;
    virtual std::string GetTypeName() const = 0;
    virtual std::string GetStatusText() const;
    virtual std::string GetExtraText() const { return std::string(); }
    virtual bool SpareQueryA() { return false; }
    virtual bool SpareQueryB() { return false; }
    virtual bool SpareQueryC() { return false; }
    // rect: left, top, right, bottom of the viewport area to draw into.
    virtual void DrawPreview(const int32_t* /*rect*/, uint32_t /*options*/) {}
    virtual bool HasOwnData() const { return true; }
    // Built-in resources are not written to the project and survive remaps without a match.
    virtual bool IsInternal() const { return false; }
    virtual std::string GetNodeClassGuid() const { return std::string(); }
    virtual std::string GetAltNodeClassGuid() const { return GetNodeClassGuid(); }
    virtual void AssignToNode(Node* /*node*/, bool /*sendEvent*/) {}
    virtual void AssignToNodeAndNotify(Node* node) { AssignToNode(node, true); }
    virtual bool IsSourceCode() const { return false; }
    virtual bool ApplySpecial(Node* /*node*/) { return false; }
    virtual PreviewBitmap* GetThumbnail() { return nullptr; }
    virtual PreviewBitmap* GetPreview() { return nullptr; }
    virtual void GetActions(std::vector<std::string>& /*actions*/) {}
    virtual void RunAction(const std::string& /*action*/, void* /*ownerWindow*/) {}
    // Called just before the resource's element is written.
    virtual void PrepareForSave() {}
    virtual bool IsOffline() const;
    virtual void SetOffline(bool offline);
    virtual bool SupportsOffline() const;
    virtual bool IsValid() const { return true; }
    virtual void OnDocumentLoaded() {}
    virtual bool GetVideoFrameInfo(VideoFrameInfo* /*frame*/, bool /*flag*/) { return false; }
    virtual int32_t GetKindCode() const { return 0; }
    virtual bool PrepareVideoFrame(VideoFrameInfo* /*frame*/, bool /*flag*/) { return true; }
    virtual bool SpareQueryD() { return false; }

    // ---- tree-node side: visits this resource only, not its sub-resources ----
    int32_t GetTreeNodeType() const override { return kResource; }
    void Accept(TreeNodeIterator* iterator) override;

    // ---- members ----
    // The name the document code shows in its messages: the source file.
    std::u16string GetDisplayName() const { return GetFileName(); }
    bool IsOfClass(const char* classGuid) const;

    ResourceImporter* GetImporter() const { return m_importer; }
    Resource* GetParent() const { return m_parent; }
    void SetParent(Resource* parent) { m_parent = parent; }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    // The value that names this resource: (id << 16) | parent id for a sub-resource.
    int32_t GetFullReference() const;
    const std::string& GetExdesc() const { return m_exdesc; }
    void SetExdesc(const std::string& text);
    bool GetReflectChanges() const { return m_reflectChanges; }
    void SetReflectChanges(bool on) { m_reflectChanges = on; }
    float GetLoadTime() const { return m_loadTime; }
    void SetLoadTime(float seconds) { m_loadTime = seconds; }

    uint32_t GetNumSubResources() const { return static_cast<uint32_t>(m_subResources.size()); }
    Resource* GetSubResource(uint32_t index) const;
    const std::vector<Resource*>& GetSubResources() const { return m_subResources; }
    Resource* FindSubResource(int32_t subId) const;
    // Takes a reference; a resource already listed is left alone. Does not set the parent.
    void AddSubResource(Resource* sub);
    void ClearSubResources();

    // A new resource loaded by a fresh importer of the same class with copied settings,
    // handed out with its creator's reference; this resource is not touched.
    bool Recreate(Resource** out) const;

private:
    ResourceImporter* m_importer = nullptr;
    Resource* m_parent = nullptr;
    int32_t m_id = 0;
    std::string m_exdesc;
    bool m_reflectChanges = false;
    float m_loadTime = -1.0f;
    std::vector<Resource*> m_subResources;
};

} // namespace Vellamorph::FXBase
