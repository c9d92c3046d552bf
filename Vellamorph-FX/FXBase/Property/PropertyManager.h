#pragma once
// The top-level property groups of one object (a node, a child-node record, a segment's
// property set, an importer), in the order they were first named, and the declaration
// operations node constructors call: each property goes to the end of its group, a group is
// created at the end of the list the first time a declaration names it. Holds one
// reference on each group. Owner node: whoever answers property-UI questions (not owned).
#include "Vellamorph-FX/FXBase/Property/PooledList.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class Node;
class Property;
class PropertyDivider;
class PropertyGroup;
class PropertyNumber;
class PropertyQuery;
class PropertyResource;
class PropertySpacer;
class PropertyString;
class Resource;
class SaveContext;

class PropertyManager : public TreeNode {
public:
    PropertyManager() = default;
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    int32_t GetTreeNodeType() const override { return kPropertyManager; }
    void Accept(TreeNodeIterator* iterator) override;
    // Answers kind 4 (widget by property type); false for every other kind.
    virtual bool QueryPropertyUI(PropertyQuery& query);
    virtual void OnPropertyChanged(Property* property);

    bool AddGroup(PropertyGroup* group);
    bool RemoveGroup(PropertyGroup* group);
    bool DeleteGroup(PropertyGroup* group);
    void RemoveAllGroups();
    uint32_t GetNumGroups() const { return static_cast<uint32_t>(m_groups.size()); }
    PropertyGroup* GetGroup(uint32_t index) const;
    PropertyGroup* FindGroup(const char* groupName) const;
    PropertyGroup* FindGroupStr(std::string_view groupName) const;
    PropertyGroup* FindGroupByAlias(std::string_view alias) const;
    void SortGroups();

    Property* FindProperty(const char* groupName, const char* propertyName) const;
    Property* FindPropertyStr(const std::string& groupName, const std::string& propertyName) const;
    void CollectProperties(std::vector<Property*>& out) const;
    void UpdateProperties(float time);
    void SetOwnerNode(Node* node) { m_ownerNode = node; }
    Node* GetOwnerNode() const { return m_ownerNode; }

    // Declarations; each returns the new property, owned by its group (null on failure).
    bool AddProperty(const std::string& groupName, Property* property);
    bool AddPropertyToSubGroup(const std::string& groupName, const std::string& subGroupName, Property* property);
    PropertyNumber* AddIntProperty(const std::string& group, const std::string& name, const std::string& text,
                                   int32_t* variable);
    PropertyNumber* AddFloatProperty(const std::string& group, const std::string& name, const std::string& text,
                                     float* variable);
    PropertyString* AddStringProperty(const std::string& group, const std::string& name, const std::string& text,
                                      std::string* variable);
    // The same declarations from plain texts (as node constructors write them), without
    // making strings for the group and the name; a null text counts as empty.
    PropertyNumber* AddIntProperty(const char* group, const char* name, const char* text, int32_t* variable);
    PropertyNumber* AddFloatProperty(const char* group, const char* name, const char* text, float* variable);
    PropertyString* AddStringProperty(const char* group, const char* name, const char* text,
                                      std::string* variable);
    PropertyResource* AddResourceProperty(const std::string& group, const std::string& name,
                                          const std::string& text, Resource** variable);
    PropertyDivider* AddDivider(const std::string& group, const std::string& label);
    PropertySpacer* AddSpacer(const std::string& group, const std::string& name);
    PropertyNumber* AddButtonProperty(const std::string& group, const std::string& name);
    PropertyNumber* AddIntPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                             const std::string& name, const std::string& text, int32_t* variable);
    PropertyNumber* AddFloatPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                               const std::string& name, const std::string& text, float* variable);
    PropertyString* AddStringPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                                const std::string& name, const std::string& text,
                                                std::string* variable);
    PropertyResource* AddResourcePropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                                    const std::string& name, const std::string& text,
                                                    Resource** variable);
    void AddPropertyAlias(const std::string& group, const std::string& name, const std::string& alias);
    void AddAliasToProperty(Property* property, const std::string& alias);
    void AddGroupAlias(const std::string& group, const std::string& alias);
    void SetPropertyFlag8000(const std::string& group, const std::string& name);
    void SetPropertyRange(const std::string& group, const std::string& name, float minimum, float maximum);

    bool SaveXml(SaveContext* context) const;
    bool LoadXml(DocumentLoadContext* context);

private:
    // Defined inline in the source file: each declaration runs it.
    inline PropertyGroup* FindOrCreateGroup(std::string_view groupName);
    PropertyGroup* FindOrCreateSubGroup(const std::string& groupName, const std::string& subGroupName);

    PooledList<PropertyGroup> m_groups;
    Node* m_ownerNode = nullptr;
};

} // namespace Vellamorph::FXBase
