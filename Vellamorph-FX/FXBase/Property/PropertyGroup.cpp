#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/CopyObserver.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/Property/NamedLookup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>
#include <utility>

namespace Vellamorph::FXBase {

PropertyGroup::~PropertyGroup()
{
    RemoveAll(true);
}

void PropertyGroup::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
    for (Property* p : properties)
        p->Accept(iterator);
    for (PropertyGroup* g : subGroups)
        g->Accept(iterator);
}

void PropertyGroup::SetName(const std::string& text)
{
    if (&text != &name)
        name = text;
}

void PropertyGroup::AddAlias(const std::string& alias)
{
    if (!HasAlias(alias))
        aliases.push_back(alias);
}

void PropertyGroup::SetOwner(PropertyManager* owner, bool recursive)
{
    manager = owner;
    if (recursive)
        for (PropertyGroup* g : subGroups)
            g->SetOwner(owner, true);
}

Property* PropertyGroup::GetProperty(uint32_t index) const
{
    if (index >= properties.size()) {
        VM_ASSERT_FAILED("index < GetNumProperties()") << "index out of bounds";
        return nullptr;
    }
    return properties[index];
}

PropertyGroup* PropertyGroup::GetGroup(uint32_t index) const
{
    if (index >= subGroups.size()) {
        VM_ASSERT_FAILED("index < GetNumGroups()") << "index out of bounds";
        return nullptr;
    }
    return subGroups[index];
}

namespace {

// The first property of a group, and the null-property report, off the common path.
[[gnu::noinline]] bool AddPropertySlow(PooledList<Property>& properties, PropertyGroup* group, Property* property)
{
    if (!property) {
        VM_ASSERT_FAILED("property != 0") << "invalid property";
        return false;
    }
    // Groups are filled one property at a time: one allocation instead of a growth series.
    if (properties.capacity() == 0)
        properties.reserve(4);
    properties.push_back(property);
    property->SetGroup(group);
    return true;
}

// AddProperty, made part of the declarations below: a group with room takes the property
// with two stores.
inline bool AppendProperty(PooledList<Property>& properties, PropertyGroup* group, Property* property)
{
    if (!property || properties.size() == properties.capacity())
        return AddPropertySlow(properties, group, property);
    properties.push_back(property);
    property->SetGroup(group);
    return true;
}

// The number declarations from plain texts, floats and integers alike: one copy of the path,
// so that a node constructor's declarations fetch one set of instructions.
[[gnu::noinline]] PropertyNumber* DeclareNumber(PooledList<Property>& properties, PropertyGroup* group,
                                                const char* propertyName, const char* text, void* variable,
                                                bool integer)
{
    auto* p = new PropertyNumber();
    if (integer)
        p->InitInt(propertyName, text, static_cast<int32_t*>(variable));
    else
        p->InitFloat(propertyName, text, static_cast<float*>(variable));
    AppendProperty(properties, group, p);
    return p;
}

} // namespace

bool PropertyGroup::AddProperty(Property* property)
{
    return AppendProperty(properties, this, property);
}

PropertyNumber* PropertyGroup::AddIntProperty(const std::string& propertyName, const std::string& text,
                                              int32_t* variable)
{
    auto* p = new PropertyNumber();
    p->InitInt(propertyName, text, variable);
    AppendProperty(properties, this, p);
    return p;
}

PropertyNumber* PropertyGroup::AddFloatProperty(const std::string& propertyName, const std::string& text,
                                                float* variable)
{
    auto* p = new PropertyNumber();
    p->InitFloat(propertyName, text, variable);
    AppendProperty(properties, this, p);
    return p;
}

PropertyString* PropertyGroup::AddStringProperty(const std::string& propertyName, const std::string& text,
                                                 std::string* variable)
{
    auto* p = new PropertyString();
    p->Init(propertyName, text, variable);
    AppendProperty(properties, this, p);
    return p;
}

PropertyNumber* PropertyGroup::AddIntProperty(const char* propertyName, const char* text, int32_t* variable)
{
    return DeclareNumber(properties, this, propertyName, text, variable, true);
}

PropertyNumber* PropertyGroup::AddFloatProperty(const char* propertyName, const char* text, float* variable)
{
    return DeclareNumber(properties, this, propertyName, text, variable, false);
}

PropertyString* PropertyGroup::AddStringProperty(const char* propertyName, const char* text, std::string* variable)
{
    auto* p = new PropertyString();
    p->Init(propertyName, text, variable);
    AppendProperty(properties, this, p);
    return p;
}

PropertyResource* PropertyGroup::AddResourceProperty(const std::string& propertyName, const std::string& text,
                                                     Resource** variable)
{
    auto* p = new PropertyResource();
    p->Init(propertyName, text, variable);
    AppendProperty(properties, this, p);
    return p;
}

PropertyDivider* PropertyGroup::AddDivider(const std::string& label)
{
    auto* p = new PropertyDivider();
    p->Init(label);
    AppendProperty(properties, this, p);
    return p;
}

PropertySpacer* PropertyGroup::AddSpacer(const std::string& propertyName)
{
    auto* p = new PropertySpacer();
    p->Init(propertyName);
    AppendProperty(properties, this, p);
    return p;
}

bool PropertyGroup::RemoveProperty(Property* property)
{
    auto it = std::find(properties.begin(), properties.end(), property);
    if (it == properties.end())
        return false;
    if (property->group == this)
        property->SetGroup(nullptr);
    properties.erase(it);
    return true;
}

bool PropertyGroup::DeleteProperty(Property* property)
{
    if (!RemoveProperty(property))
        return false;
    property->Release();
    return true;
}

Property* PropertyGroup::FindProperty(const char* propertyName) const
{
    return FindByName(properties, propertyName ? std::string_view(propertyName) : std::string_view());
}

Property* PropertyGroup::FindPropertyStr(const std::string& propertyName) const
{
    return FindByName(properties, propertyName);
}

Property* PropertyGroup::FindPropertyByAlias(const std::string& alias) const
{
    return FindByAlias(properties, alias);
}

void PropertyGroup::CollectProperties(std::vector<Property*>& out) const
{
    out.insert(out.end(), properties.begin(), properties.end());
    for (const PropertyGroup* g : subGroups)
        g->CollectProperties(out);
}

void PropertyGroup::SortProperties()
{
    std::sort(properties.begin(), properties.end(), [](const Property* a, const Property* b) {
        return static_cast<uint32_t>(std::as_const(a->exposure)[kExposureEmbedded].sortKey) <
               static_cast<uint32_t>(std::as_const(b->exposure)[kExposureEmbedded].sortKey);
    });
}

bool PropertyGroup::AddSubGroup(PropertyGroup* group)
{
    if (!group) {
        VM_ASSERT_FAILED("group != 0") << "invalid group";
        return false;
    }
    group->AddRef();
    subGroups.push_back(group);
    group->SetOwner(manager, true);
    group->parent = this;
    return true;
}

void PropertyGroup::Detach(PropertyGroup* group)
{
    group->SetOwner(nullptr, true);
    group->parent = nullptr;
}

bool PropertyGroup::RemoveSubGroup(PropertyGroup* group)
{
    auto it = std::find(subGroups.begin(), subGroups.end(), group);
    if (it == subGroups.end())
        return false;
    Detach(group);
    subGroups.erase(it);
    return true;
}

bool PropertyGroup::DeleteSubGroup(PropertyGroup* group)
{
    if (!RemoveSubGroup(group))
        return false;
    group->Release();
    return true;
}

PropertyGroup* PropertyGroup::FindSubGroup(std::string_view groupName) const
{
    return FindByName(subGroups, groupName);
}

PropertyGroup* PropertyGroup::FindSubGroupByAlias(std::string_view alias) const
{
    return FindByAlias(subGroups, alias);
}

void PropertyGroup::RemoveAll(bool detach)
{
    PooledList<PropertyGroup> groups;
    groups.swap(subGroups);
    for (PropertyGroup* g : groups) {
        if (detach)
            Detach(g);
        g->Release();
    }
    PooledList<Property> props;
    props.swap(properties);
    for (Property* p : props) {
        if (detach && p->group == this)
            p->SetGroup(nullptr);
        p->Release();
    }
}

void PropertyGroup::UpdateProperties(float time)
{
    for (Property* p : properties)
        p->Update(time, true);
    for (PropertyGroup* g : subGroups)
        g->UpdateProperties(time);
}

void PropertyGroup::ReleaseHeldValues()
{
    for (Property* p : properties)
        if (p->keyframes)
            p->keyframes->overrideActive = false;
    for (PropertyGroup* g : subGroups)
        g->ReleaseHeldValues();
}

PropertyGroup* PropertyGroup::Clone() const
{
    auto* copy = new PropertyGroup(name);
    for (Property* p : properties) {
        Property* c = p->Clone();
        if (!c) {
            VM_ASSERT_FAILED("property != 0") << "invalid property";
            continue;
        }
        copy->AddProperty(c);
    }
    return copy;
}

bool PropertyGroup::CopyPropertiesTo(PropertyGroup* dst) const
{
    if (!dst) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    for (Property* p : properties)
        if (Property* target = dst->FindPropertyStr(p->name))
            p->CopyTo(target);
    return true;
}

bool PropertyGroup::CopyPropertiesToGroup(Node* dstNode, PropertyGroup* dst) const
{
    if (!dst) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    for (Property* p : properties)
        if (Property* target = dst->FindPropertyStr(p->name))
            p->ApplyTo(dstNode, target, true, nullptr, true);
    return true;
}

void PropertyGroup::CopyContentsTo(PropertyGroup* dst, Node* dstNode, CopyObserver* observer, uint32_t mode,
                                   bool offerDynamic) const
{
    const bool commit = (mode & kCopyCommit) != 0;
    const bool defaults = (mode & kCopyDefaults) != 0;
    const bool create = (mode & kCopyCreateMissing) != 0;
    dst->expanded = expanded;
    dst->visible = visible;
    for (Property* p : properties) {
        Property* target = dst->FindPropertyStr(p->name);
        if (!target && create) {
            Property* c = p->Clone();
            if (!c)
                VM_ASSERT_FAILED("property != 0") << "invalid property";
            else
                dst->AddProperty(c);
            continue;
        }
        if (!target && offerDynamic && dstNode)
            target = dstNode->CreateDynamicProperty(dst, p->name);
        if (target)
            p->ApplyTo(dstNode, target, commit, observer, defaults);
    }
}

bool PropertyGroup::CopyToNode(Node* srcNode, Node* dstNode, CopyObserver* observer, uint32_t mode) const
{
    if (!srcNode || !dstNode) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    PropertyGroup* dst = dstNode->FindGroupStr(name);
    if (!dst) {
        if (!(mode & kCopyCreateMissing))
            return true;
        auto* created = new PropertyGroup(name);
        dstNode->AddGroup(created);
        created->Release();
        dst = dstNode->FindGroupStr(name);
        if (!dst) {
            VM_ASSERT_FAILED("false") << "unable to find propertyGroup: " << name;
            return true;
        }
    }
    CopyContentsTo(dst, dstNode, observer, mode, true);
    for (const PropertyGroup* sub : subGroups) {
        PropertyGroup* target = dst->FindSubGroup(sub->name);
        if (!target && (mode & kCopyCreateMissing)) {
            auto* created = new PropertyGroup(sub->name);
            dst->AddSubGroup(created);
            created->Release();
            target = dst->FindSubGroup(sub->name);
        }
        if (target)
            sub->CopyToGroup(target, srcNode, dstNode, observer, mode);
    }
    return true;
}

bool PropertyGroup::CopyToGroup(PropertyGroup* dst, Node* srcNode, Node* dstNode, CopyObserver* observer,
                                uint32_t mode) const
{
    if (!dst || !srcNode || !dstNode) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    if (dst == this)
        return true;
    CopyContentsTo(dst, dstNode, observer, mode, false);
    const size_t n = std::min(subGroups.size(), dst->subGroups.size());
    for (size_t i = 0; i < n; ++i)
        subGroups[i]->CopyToGroup(dst->subGroups[i], srcNode, dstNode, observer, mode);
    return true;
}

bool PropertyGroup::CopyValuesToNode(PropertyGroup* dst, Node* srcNode, Node* dstNode, bool commit,
                                     CopyObserver* observer, bool copyDefaults) const
{
    if (!srcNode || !dstNode) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    if (!dst)
        dst = dstNode->FindGroupStr(name);
    if (!dst || dst == this)
        return true;
    dst->expanded = expanded;
    dst->visible = visible;
    for (Property* p : properties)
        if (Property* target = dst->FindPropertyStr(p->name))
            p->ApplyTo(dstNode, target, commit, observer, copyDefaults);
    for (const PropertyGroup* sub : subGroups)
        if (PropertyGroup* target = dst->FindSubGroup(sub->name))
            sub->CopyValuesToNode(target, srcNode, dstNode, commit, observer, copyDefaults);
    return true;
}

bool PropertyGroup::CopyValuesTo(Node* dstNode, PropertyGroup* dst) const
{
    if (!dst) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    for (Property* p : properties)
        if (Property* target = dst->FindPropertyStr(p->name))
            p->CopyValueTo(dstNode, target, true);
    return true;
}

bool PropertyGroup::CopyTransferableValuesTo(Node* dstNode, PropertyGroup* dst) const
{
    if (!dst) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    for (Property* p : properties) {
        Property* target = dst->FindPropertyStr(p->name);
        if (target && target->transferable)
            p->CopyValueTo(dstNode, target, true);
    }
    return true;
}

bool PropertyGroup::SaveXml(SaveContext* context) const
{
    if (!context || !context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid saveContext";
        return false;
    }
    Core::Stream& s = *context->scriptStream;
    Core::Stream::Printf(s, "\t\t<GRP name=\"%s\" expand=\"%d\">\n", Core::XmlEscape(name).c_str(), expanded ? 1 : 0);
    Node* owner = manager ? manager->GetOwnerNode() : nullptr;
    for (Property* p : properties) {
        if (context->changedValuesOnly) {
            if (!p->transferable)
                continue;
            if (owner) {
                PropertyQuery query(PropertyQuery::kEditable, p);
                if (owner->GetPropertyUI(query) && !query.editable)
                    continue;
            }
        }
        if (!p->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save property";
            return false;
        }
    }
    for (const PropertyGroup* g : subGroups) {
        if (!g->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save propertyGroup";
            return false;
        }
    }
    Core::Stream::Printf(s, "\t\t</GRP>\n");
    return true;
}

bool PropertyGroup::LoadXml(DocumentLoadContext* context)
{
    Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    const char* expand = element->GetAttributeValue("expand");
    if (!expand) {
        VM_ASSERT_FAILED("false") << "invalid propertyGroup node";
        return false;
    }
    expanded = ParseInt32(expand) != 0;
    return ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        const std::string& kind = child->name;
        if (kind == "PropertyGroup" || kind == "GRP") {
            const char* groupName = child->GetAttributeValue("name");
            if (!groupName) {
                VM_ASSERT_FAILED("false") << "invalid propertyGroup";
                return false;
            }
            if (PropertyGroup* sub = FindSubGroup(groupName))
                sub->LoadXml(context);
            else
                VM_WARNING << "unable to find propertyGroup: " << groupName;
        } else if (kind == "Property" || kind == "PRP") {
            const char* propertyName = child->GetAttributeValue("name");
            if (!propertyName) {
                VM_ASSERT_FAILED("false") << "invalid property";
                return true;
            }
            if (Property* p = FindProperty(propertyName))
                p->LoadXml(context);
        }
        return true;
    });
}

} // namespace Vellamorph::FXBase
