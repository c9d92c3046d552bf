#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/Property/NamedLookup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>

namespace Vellamorph::FXBase {

PropertyManager::~PropertyManager()
{
    RemoveAllGroups();
}

void PropertyManager::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
    for (PropertyGroup* g : m_groups)
        g->Accept(iterator);
}

bool PropertyManager::QueryPropertyUI(PropertyQuery& query)
{
    if (query.kind != PropertyQuery::kWidget)
        return false;
    if (!query.property)
        return true;
    switch (query.property->GetPropertyType()) {
    case Property::kTypeString:
        query.widget = PropertyQuery::kWidgetText;
        break;
    case Property::kTypeNumber:
        query.widget = PropertyQuery::kWidgetNumber;
        break;
    case Property::kTypeResource:
        query.widget = PropertyQuery::kWidgetDropDown;
        break;
    case Property::kTypeDivider:
        query.widget = PropertyQuery::kWidgetDivider;
        break;
    case Property::kTypeSpacer:
        query.widget = PropertyQuery::kWidgetSpacer;
        break;
    default:
        break;
    }
    return true;
}

void PropertyManager::OnPropertyChanged(Property* /*property*/) {}

bool PropertyManager::AddGroup(PropertyGroup* group)
{
    if (!group) {
        VM_ASSERT_FAILED("group != 0") << "invalid group";
        return false;
    }
    group->AddRef();
    // Nodes declare a few groups one by one: one allocation instead of a growth series.
    if (m_groups.capacity() == 0)
        m_groups.reserve(4);
    m_groups.push_back(group);
    // A group of its own declarations has no sub-groups to hand the owner down to.
    if (group->subGroups.empty())
        group->manager = this;
    else
        group->SetOwner(this, true);
    group->parent = nullptr;
    return true;
}

bool PropertyManager::RemoveGroup(PropertyGroup* group)
{
    auto it = std::find(m_groups.begin(), m_groups.end(), group);
    if (it == m_groups.end())
        return false;
    group->SetOwner(nullptr, true);
    group->parent = nullptr;
    m_groups.erase(it);
    return true;
}

bool PropertyManager::DeleteGroup(PropertyGroup* group)
{
    if (!RemoveGroup(group))
        return false;
    group->Release();
    return true;
}

void PropertyManager::RemoveAllGroups()
{
    PooledList<PropertyGroup> groups;
    groups.swap(m_groups);
    for (PropertyGroup* g : groups) {
        g->SetOwner(nullptr, true);
        g->Release();
    }
}

PropertyGroup* PropertyManager::GetGroup(uint32_t index) const
{
    if (index >= m_groups.size()) {
        VM_ASSERT_FAILED("index < GetNumGroups()") << "index out of bounds";
        return nullptr;
    }
    return m_groups[index];
}

PropertyGroup* PropertyManager::FindGroup(const char* groupName) const
{
    return FindByName(m_groups, groupName ? std::string_view(groupName) : std::string_view());
}

PropertyGroup* PropertyManager::FindGroupStr(std::string_view groupName) const
{
    return FindByName(m_groups, groupName);
}

PropertyGroup* PropertyManager::FindGroupByAlias(std::string_view alias) const
{
    return FindByAlias(m_groups, alias);
}

void PropertyManager::SortGroups()
{
    std::sort(m_groups.begin(), m_groups.end(), [](const PropertyGroup* a, const PropertyGroup* b) {
        return Core::CompareNoCase(a->name, b->name) < 0;
    });
}

Property* PropertyManager::FindProperty(const char* groupName, const char* propertyName) const
{
    const PropertyGroup* g = FindGroup(groupName);
    return g ? g->FindProperty(propertyName) : nullptr;
}

Property* PropertyManager::FindPropertyStr(const std::string& groupName, const std::string& propertyName) const
{
    const PropertyGroup* g = FindGroupStr(groupName);
    return g ? g->FindPropertyStr(propertyName) : nullptr;
}

void PropertyManager::CollectProperties(std::vector<Property*>& out) const
{
    for (const PropertyGroup* g : m_groups)
        g->CollectProperties(out);
}

void PropertyManager::UpdateProperties(float time)
{
    for (PropertyGroup* g : m_groups)
        g->UpdateProperties(time);
}

namespace {

// A group named for the first time: made at the end of the list, off the common path.
[[gnu::noinline]] PropertyGroup* CreateGroup(PropertyManager* manager, std::string_view groupName)
{
    auto* created = new PropertyGroup();
    created->name.assign(groupName);
    manager->AddGroup(created);
    created->Release();
    return created;
}

// One shared copy for every kind of declaration (fewer instruction-cache lines per node).
[[gnu::noinline]] PropertyGroup* FindOrCreate(const PooledList<PropertyGroup>& groups, PropertyManager* manager,
                                              std::string_view groupName)
{
    if (PropertyGroup* g = FindByName(groups, groupName))
        return g;
    return CreateGroup(manager, groupName);
}

} // namespace

inline PropertyGroup* PropertyManager::FindOrCreateGroup(std::string_view groupName)
{
    return FindOrCreate(m_groups, this, groupName);
}

bool PropertyManager::AddProperty(const std::string& groupName, Property* property)
{
    PropertyGroup* g = FindOrCreateGroup(groupName);
    if (!g) {
        VM_ASSERT_FAILED("group != 0") << "invalid group";
        return false;
    }
    return g->AddProperty(property);
}

bool PropertyManager::AddPropertyToSubGroup(const std::string& groupName, const std::string& subGroupName,
                                            Property* property)
{
    return FindOrCreateSubGroup(groupName, subGroupName)->AddProperty(property);
}

PropertyGroup* PropertyManager::FindOrCreateSubGroup(const std::string& groupName, const std::string& subGroupName)
{
    PropertyGroup* g = FindOrCreateGroup(groupName);
    if (PropertyGroup* sub = g->FindSubGroup(subGroupName))
        return sub;
    auto* created = new PropertyGroup(subGroupName);
    g->AddSubGroup(created);
    created->Release();
    return created;
}

PropertyNumber* PropertyManager::AddIntProperty(const std::string& group, const std::string& name,
                                                const std::string& text, int32_t* variable)
{
    return FindOrCreateGroup(group)->AddIntProperty(name, text, variable);
}

PropertyNumber* PropertyManager::AddFloatProperty(const std::string& group, const std::string& name,
                                                  const std::string& text, float* variable)
{
    return FindOrCreateGroup(group)->AddFloatProperty(name, text, variable);
}

PropertyString* PropertyManager::AddStringProperty(const std::string& group, const std::string& name,
                                                   const std::string& text, std::string* variable)
{
    return FindOrCreateGroup(group)->AddStringProperty(name, text, variable);
}

PropertyNumber* PropertyManager::AddIntProperty(const char* group, const char* name, const char* text,
                                                int32_t* variable)
{
    return FindOrCreateGroup(group ? group : "")->AddIntProperty(name, text, variable);
}

PropertyNumber* PropertyManager::AddFloatProperty(const char* group, const char* name, const char* text,
                                                  float* variable)
{
    return FindOrCreateGroup(group ? group : "")->AddFloatProperty(name, text, variable);
}

PropertyString* PropertyManager::AddStringProperty(const char* group, const char* name, const char* text,
                                                   std::string* variable)
{
    return FindOrCreateGroup(group ? group : "")->AddStringProperty(name, text, variable);
}

PropertyResource* PropertyManager::AddResourceProperty(const std::string& group, const std::string& name,
                                                       const std::string& text, Resource** variable)
{
    return FindOrCreateGroup(group)->AddResourceProperty(name, text, variable);
}

PropertyDivider* PropertyManager::AddDivider(const std::string& group, const std::string& label)
{
    return FindOrCreateGroup(group)->AddDivider(label);
}

PropertySpacer* PropertyManager::AddSpacer(const std::string& group, const std::string& name)
{
    return FindOrCreateGroup(group)->AddSpacer(name);
}

PropertyNumber* PropertyManager::AddButtonProperty(const std::string& group, const std::string& name)
{
    return AddIntProperty(group, name, "0", nullptr);
}

PropertyNumber* PropertyManager::AddIntPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                                          const std::string& name, const std::string& text,
                                                          int32_t* variable)
{
    return FindOrCreateSubGroup(group, subGroup)->AddIntProperty(name, text, variable);
}

PropertyNumber* PropertyManager::AddFloatPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                                            const std::string& name, const std::string& text,
                                                            float* variable)
{
    return FindOrCreateSubGroup(group, subGroup)->AddFloatProperty(name, text, variable);
}

PropertyString* PropertyManager::AddStringPropertyInSubGroup(const std::string& group, const std::string& subGroup,
                                                             const std::string& name, const std::string& text,
                                                             std::string* variable)
{
    return FindOrCreateSubGroup(group, subGroup)->AddStringProperty(name, text, variable);
}

PropertyResource* PropertyManager::AddResourcePropertyInSubGroup(const std::string& group,
                                                                 const std::string& subGroup,
                                                                 const std::string& name, const std::string& text,
                                                                 Resource** variable)
{
    return FindOrCreateSubGroup(group, subGroup)->AddResourceProperty(name, text, variable);
}

void PropertyManager::AddPropertyAlias(const std::string& group, const std::string& name, const std::string& alias)
{
    if (Property* p = FindPropertyStr(group, name))
        p->AddAlias(alias);
}

void PropertyManager::AddAliasToProperty(Property* property, const std::string& alias)
{
    if (property)
        property->AddAlias(alias);
}

void PropertyManager::AddGroupAlias(const std::string& group, const std::string& alias)
{
    if (PropertyGroup* g = FindGroupStr(group))
        g->AddAlias(alias);
}

void PropertyManager::SetPropertyFlag8000(const std::string& group, const std::string& name)
{
    if (Property* p = FindPropertyStr(group, name))
        p->SetFlag(kFlag8000, true);
}

void PropertyManager::SetPropertyRange(const std::string& group, const std::string& name, float minimum,
                                       float maximum)
{
    Property* p = FindPropertyStr(group, name);
    if (!p || p->GetPropertyType() != Property::kTypeNumber)
        return;
    auto* number = static_cast<PropertyNumber*>(p);
    number->rangeMin = minimum;
    number->rangeMax = maximum;
}

bool PropertyManager::SaveXml(SaveContext* context) const
{
    Core::Stream* s = SaveStream(context, "invalid saveContext");
    if (!s)
        return false;
    Core::Stream::Printf(*s, "\t<PropertyManager>\n");
    for (const PropertyGroup* g : m_groups) {
        if (context->changedValuesOnly && g->name == "Time")
            continue;
        if (!g->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save propertyGroup";
            return false;
        }
    }
    Core::Stream::Printf(*s, "\t</PropertyManager>\n");
    return true;
}

bool PropertyManager::LoadXml(DocumentLoadContext* context)
{
    Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    return ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        if (child->name != "PropertyGroup" && child->name != "GRP")
            return true;
        const char* groupName = child->GetAttributeValue("name");
        if (!groupName) {
            VM_ASSERT_FAILED("false") << "invalid propertyGroup";
            return true;
        }
        PropertyGroup* g = FindGroup(groupName);
        if (!g) {
            VM_WARNING << "unable to find propertyGroup: " << groupName;
            return true;
        }
        if (!g->LoadXml(context))
            VM_ASSERT_FAILED("false") << "unable to load propertyGroup";
        return true;
    });
}

} // namespace Vellamorph::FXBase
