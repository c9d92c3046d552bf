#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"

namespace Vellamorph::FXBase {

namespace {

bool IsGroupElement(const Core::XmlNode* e)
{
    return e->name == "PropertyGroup" || e->name == "GRP";
}

bool IsPropertyElement(const Core::XmlNode* e)
{
    return e->name == "Property" || e->name == "PRP";
}

// Every channel a plain decimal integer: our writer prints floats with a decimal point.
bool LooksInteger(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!(c == ',' || c == '-' || c == '+' || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// A placeholder keeps whatever a stored element holds: missing groups and properties are
// made before the element is read into them.
void CreateMissing(PropertyGroup* group, const Core::XmlNode* element)
{
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        const Core::XmlNode* child = element->GetChild(i);
        if (!child)
            continue;
        const char* name = child->GetAttributeValue("name");
        if (!name)
            continue;
        if (IsGroupElement(child)) {
            PropertyGroup* sub = group->FindSubGroup(name);
            if (!sub) {
                sub = new PropertyGroup(name);
                group->AddSubGroup(sub);
                sub->Release();
            }
            CreateMissing(sub, child);
        } else if (IsPropertyElement(child) && !group->FindPropertyStr(name)) {
            const char* type = child->GetAttributeValue("propertyType");
            const char* valueText = child->GetAttributeValue("value");
            const std::string value = valueText ? valueText : "";
            const int32_t kind = type ? ParseInt32(type) : Property::kTypeNumber;
            if (kind == Property::kTypeString)
                group->AddStringProperty(name, value, nullptr);
            else if (kind == Property::kTypeResource)
                group->AddResourceProperty(name, value, nullptr);
            else if (LooksInteger(value))
                group->AddIntProperty(name, value, nullptr);
            else
                group->AddFloatProperty(name, value, nullptr);
        }
    }
}

} // namespace

ResourceImporter::ResourceImporter() = default;

ResourceImporter::~ResourceImporter() = default;

bool ResourceImporter::MatchesFileFilter(const std::string& extension) const
{
    for (const std::string& piece : Core::SplitString(m_classInfo.fileFilter, ";"))
        if (Core::CompareNoCase("*" + extension, piece) == 0)
            return true;
    return false;
}

std::u16string ResourceImporter::GetFileName()
{
    std::vector<std::u16string> names;
    GetFileNames(names);
    return names.empty() ? std::u16string() : names.front();
}

bool ResourceImporter::QueryPropertyUI(PropertyQuery& query)
{
    if (!query.property)
        return false;
    if (query.kind == PropertyQuery::kComputedValue) {
        query.computedValue = true;
        return true;
    }
    if (query.kind == PropertyQuery::kWidget) {
        if (query.property->name == "File Size" || query.property->name == "VRAM Use")
            query.widget = PropertyQuery::kWidgetMemorySize;
        return true;
    }
    return PropertyManager::QueryPropertyUI(query);
}

void ResourceImporter::SetClassInfo(const ImporterClassInfo& info)
{
    if (&info != &m_classInfo)
        m_classInfo = info;
}

void ResourceImporter::SetErrorText(const std::string& text)
{
    if (&text != &m_errorText)
        m_errorText = text;
}

std::u16string ResourceImporter::GetExistingFileFolder()
{
    const std::u16string file = GetFileName();
    if (file.empty())
        return std::u16string();
    std::u16string drive, folder, name, extension;
    Core::SplitPathW(file, drive, folder, name, extension);
    const std::u16string path = drive + folder;
    if (path.empty() || !Core::FileUtils::PathExists(path))
        return std::u16string();
    return path;
}

bool ResourceImporter::ReadXml(DocumentLoadContext* context)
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
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        context->SetCurrentElement(child);
        if (child->name != "PropertyManager" && child->name != "PMAN")
            continue;
        if (GetClassGuid() == DummyResourceImporter::kClassGuid) {
            for (uint32_t g = 0; g < child->GetNumChildren(); ++g) {
                const Core::XmlNode* groupElement = child->GetChild(g);
                const char* groupName = groupElement ? groupElement->GetAttributeValue("name") : nullptr;
                if (!groupName || !IsGroupElement(groupElement))
                    continue;
                PropertyGroup* group = FindGroup(groupName);
                if (!group) {
                    group = new PropertyGroup(groupName);
                    AddGroup(group);
                    group->Release();
                }
                CreateMissing(group, groupElement);
            }
        }
        if (!LoadXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to load propertyManager";
            return false;
        }
    }
    return true;
}

void ResourceImporter::CopySettingsByIndexTo(ResourceImporter* target) const
{
    if (!target)
        return;
    for (uint32_t g = 0; g < GetNumGroups(); ++g) {
        const PropertyGroup* from = GetGroup(g);
        if (g >= target->GetNumGroups()) {
            VM_ASSERT_FAILED("index < GetNumGroups()") << "index out of bounds";
            continue;
        }
        PropertyGroup* to = target->GetGroup(g);
        to->SetName(from->name);
        to->SetExpanded(from->expanded);
        for (uint32_t p = 0; p < from->GetNumProperties(); ++p) {
            if (p >= to->GetNumProperties()) {
                VM_ASSERT_FAILED("index < GetNumProperties()") << "index out of bounds";
                continue;
            }
            from->GetProperty(p)->CopyTo(to->GetProperty(p));
        }
    }
}

void ResourceImporter::CopyValuesByIndexTo(ResourceImporter* target) const
{
    if (!target)
        return;
    for (uint32_t g = 0; g < GetNumGroups(); ++g) {
        if (g >= target->GetNumGroups()) {
            VM_ASSERT_FAILED("index < GetNumGroups()") << "index out of bounds";
            continue;
        }
        const PropertyGroup* from = GetGroup(g);
        PropertyGroup* to = target->GetGroup(g);
        for (Property* p : from->properties)
            if (Property* same = to->FindPropertyStr(p->name))
                p->CopyTo(same);
    }
}

} // namespace Vellamorph::FXBase
