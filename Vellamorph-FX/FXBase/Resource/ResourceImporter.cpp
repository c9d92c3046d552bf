#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"

namespace Vellamorph::FXBase {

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
