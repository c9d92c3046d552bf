#pragma once
// One named section of a property list: properties in declaration order (the order of
// display, evaluation and saving) and sub-groups, each held by one reference. Every group of
// a subtree carries the manager of its top-level group. Lookups are exact and return the
// first match. Reference counted; a new group holds one reference for its creator.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Property/PooledList.h"
#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::FXBase {

class CopyObserver;
class DocumentLoadContext;
class Node;
class Property;
class PropertyManager;
class PropertyNumber;
class PropertyResource;
class PropertyString;
class PropertyDivider;
class PropertySpacer;
class Resource;
class SaveContext;

class PropertyGroup : public TreeNode, public Core::RefCounter {
public:
    // Bits of the copy mode handed over by node copies.
    enum CopyMode : uint32_t { kCopyCommit = 1, kCopyDefaults = 2, kCopyCreateMissing = 4 };

    PropertyGroup() = default;
    explicit PropertyGroup(const std::string& groupName) : name(groupName) {}
    ~PropertyGroup() override;

    // Made by the thousand while a project loads: blocks come from the property pool.
    static void* operator new(size_t size) { return PropertyPool::Allocate(size); }
    static void operator delete(void* block, size_t size) { PropertyPool::Free(block, size); }
    static void* operator new(size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, size_t size, std::align_val_t alignment)
    {
        ::operator delete(block, size, alignment);
    }

    int32_t GetTreeNodeType() const override { return kPropertyManager; }
    void Accept(TreeNodeIterator* iterator) override;

    void SetName(const std::string& text);
    const std::string& GetName() const { return name; }
    void AddAlias(const std::string& alias);
    bool HasAlias(std::string_view alias) const
    {
        for (const std::string& known : aliases)
            if (known == alias)
                return true;
        return false;
    }
    void SetExpanded(bool on) { expanded = on; }
    bool ToggleExpanded() { return expanded = !expanded; }
    void SetOwner(PropertyManager* owner, bool recursive);
    PropertyManager* GetManager() const { return manager; }
    PropertyGroup* GetParent() const { return parent; }

    uint32_t GetNumProperties() const { return static_cast<uint32_t>(properties.size()); }
    Property* GetProperty(uint32_t index) const;
    uint32_t GetNumGroups() const { return static_cast<uint32_t>(subGroups.size()); }
    PropertyGroup* GetGroup(uint32_t index) const;

    // Adopts the caller's reference.
    bool AddProperty(Property* property);
    PropertyNumber* AddIntProperty(const std::string& propertyName, const std::string& text, int32_t* variable);
    PropertyNumber* AddFloatProperty(const std::string& propertyName, const std::string& text, float* variable);
    PropertyString* AddStringProperty(const std::string& propertyName, const std::string& text,
                                      std::string* variable);
    // From plain texts, without making strings first; a null text counts as empty.
    PropertyNumber* AddIntProperty(const char* propertyName, const char* text, int32_t* variable);
    PropertyNumber* AddFloatProperty(const char* propertyName, const char* text, float* variable);
    PropertyString* AddStringProperty(const char* propertyName, const char* text, std::string* variable);
    PropertyResource* AddResourceProperty(const std::string& propertyName, const std::string& text,
                                          Resource** variable);
    PropertyDivider* AddDivider(const std::string& label);
    PropertySpacer* AddSpacer(const std::string& propertyName);
    bool RemoveProperty(Property* property);
    bool DeleteProperty(Property* property);
    Property* FindProperty(const char* propertyName) const;
    Property* FindPropertyStr(const std::string& propertyName) const;
    Property* FindPropertyByAlias(const std::string& alias) const;
    void CollectProperties(std::vector<Property*>& out) const;
    void SortProperties();

    // Takes its own reference; the caller keeps its one.
    bool AddSubGroup(PropertyGroup* group);
    bool RemoveSubGroup(PropertyGroup* group);
    bool DeleteSubGroup(PropertyGroup* group);
    PropertyGroup* FindSubGroup(std::string_view groupName) const;
    PropertyGroup* FindSubGroupByAlias(std::string_view alias) const;
    void RemoveAll(bool detach);

    void UpdateProperties(float time);
    void ReleaseHeldValues();

    PropertyGroup* Clone() const;
    bool CopyPropertiesTo(PropertyGroup* dst) const;
    bool CopyPropertiesToGroup(Node* dstNode, PropertyGroup* dst) const;
    bool CopyToNode(Node* srcNode, Node* dstNode, CopyObserver* observer, uint32_t mode) const;
    bool CopyToGroup(PropertyGroup* dst, Node* srcNode, Node* dstNode, CopyObserver* observer, uint32_t mode) const;
    bool CopyValuesToNode(PropertyGroup* dst, Node* srcNode, Node* dstNode, bool commit, CopyObserver* observer,
                          bool copyDefaults) const;
    bool CopyValuesTo(Node* dstNode, PropertyGroup* dst) const;
    bool CopyTransferableValuesTo(Node* dstNode, PropertyGroup* dst) const;

    bool SaveXml(SaveContext* context) const;
    bool LoadXml(DocumentLoadContext* context);

    std::string name;
    std::vector<std::string> aliases;
    PooledList<PropertyGroup> subGroups;
    PooledList<Property> properties;
    bool expanded = true;
    bool visible = true;
    PropertyManager* manager = nullptr;
    PropertyGroup* parent = nullptr;

private:
    void CopyContentsTo(PropertyGroup* dst, Node* dstNode, CopyObserver* observer, uint32_t mode,
                        bool offerDynamic) const;
    void Detach(PropertyGroup* group);
};

} // namespace Vellamorph::FXBase
