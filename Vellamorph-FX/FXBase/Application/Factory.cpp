#include "Vellamorph-FX/FXBase/Application/Factory.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Vellamorph::FXBase {

namespace {

const char* Text(Factory::Catalogue catalogue, int field, int index)
{
    return reinterpret_cast<const char*>(catalogue(field, index));
}

std::string TextOrEmpty(Factory::Catalogue catalogue, int field, int index)
{
    const char* text = Text(catalogue, field, index);
    return text ? std::string(text) : std::string();
}

} // namespace

Factory::~Factory()
{
    Clear();
}

void Factory::Clear()
{
    effectCatalogue = nullptr;
    importerCatalogue = nullptr;
    renderDeviceCreator = nullptr;
    extensionCallback = nullptr;
    effectClasses.clear();
    importerClasses.clear();
    moduleHandle = 0;
}

bool Factory::SetEffectCatalogue(Catalogue catalogue)
{
    effectCatalogue = catalogue;
    if (!catalogue)
        return true;
    for (int index = 0;; ++index) {
        const char* classId = Text(catalogue, kClassId, index);
        if (!classId)
            return true;
        ClassInfo info;
        info.classId = classId;
        info.name = TextOrEmpty(catalogue, kName, index);
        info.category = TextOrEmpty(catalogue, kCategory, index);
        info.colour = static_cast<int32_t>(catalogue(kColour, index));
        info.secondClassId = TextOrEmpty(catalogue, kSecondClassId, index);
        info.characterCode = static_cast<int32_t>(catalogue(kCharacterCode, index));
        info.nodeShape = -1;
        effectClasses.push_back(info);
    }
}

bool Factory::SetImporterCatalogue(Catalogue catalogue)
{
    importerCatalogue = catalogue;
    if (!catalogue)
        return true;
    for (int index = 0;; ++index) {
        const char* classId = Text(catalogue, kImporterClassId, index);
        if (!classId)
            return true;
        ImporterClassInfo info;
        info.classId = classId;
        info.name = TextOrEmpty(catalogue, kImporterName, index);
        info.category = TextOrEmpty(catalogue, kImporterCategory, index);
        info.fileFilter = TextOrEmpty(catalogue, kImporterFileFilter, index);
        importerClasses.push_back(info);
    }
}

Core::BaseRenderDevice* Factory::CreateRenderDevice()
{
    return renderDeviceCreator ? renderDeviceCreator() : nullptr;
}

intptr_t Factory::CallExtension(intptr_t a, intptr_t b, intptr_t c)
{
    return extensionCallback ? extensionCallback(this, a, b, c) : 0;
}

namespace {

// text: the id's characters, NUL-terminated; id: the id as the caller gave it, for the log.
template <class Id>
Node* CreateListedEffect(Factory& factory, const char* text, const Id& id)
{
    if (!factory.effectCatalogue || !factory.enabled)
        return nullptr;
    for (int index = 0;; ++index) {
        const char* listed = Text(factory.effectCatalogue, Factory::kClassId, index);
        if (!listed)
            return nullptr;
        // Ids are mostly written as listed: the exact test is the cheap one.
        if (std::strcmp(listed, text) != 0 && Core::CompareNoCaseNRaw(listed, text, SIZE_MAX) != 0)
            continue;
        Node* node = reinterpret_cast<Node*>(factory.effectCatalogue(Factory::kCreate, index));
        if (!node) {
            VM_ASSERT_FAILED("false") << "Factory.CreateEffect: unable to create effect: " << id;
            return nullptr;
        }
        for (const ClassInfo& info : factory.effectClasses) {
            if (info.classId != listed)
                continue;
            if (info.colour != 0)
                node->m_colour = static_cast<uint32_t>(info.colour);
            if (info.nodeShape != -1)
                node->m_nodeShape = info.nodeShape;
            node->m_name = info.name;
            break;
        }
        return node;
    }
}

} // namespace

Node* Factory::CreateEffect(const std::string& classId)
{
    return CreateListedEffect(*this, classId.c_str(), classId);
}

Node* Factory::CreateEffect(const char* classId)
{
    return CreateListedEffect(*this, classId ? classId : "", classId ? classId : "");
}

ResourceImporter* Factory::CreateResourceImporter(const std::string& classId)
{
    if (!importerCatalogue || !enabled)
        return nullptr;
    for (int index = 0;; ++index) {
        const char* listed = Text(importerCatalogue, kImporterClassId, index);
        if (!listed)
            return nullptr;
        if (Core::CompareNoCase(listed, classId) != 0)
            continue;
        auto* importer = reinterpret_cast<ResourceImporter*>(importerCatalogue(kImporterCreate, index));
        if (!importer)
            VM_ASSERT_FAILED("false") << "Factory.CreateResourceImporter: unable to create resourceImporter: "
                                      << classId;
        return importer;
    }
}

bool Factory::FindEffectClass(const std::string& classId, ClassInfo& out) const
{
    for (const ClassInfo& info : effectClasses) {
        if (info.classId == classId) {
            out = info;
            return true;
        }
    }
    return false;
}

bool Factory::FindResourceImporterClass(const std::string& classId, ImporterClassInfo& out) const
{
    for (const ImporterClassInfo& info : importerClasses) {
        if (info.classId == classId) {
            out = info;
            return true;
        }
    }
    return false;
}

bool Factory::ApplyClassDescription(const Core::XmlNode* element)
{
    if (!element)
        return false;
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        const Core::XmlNode* child = element->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        const char* classId = child->GetAttributeValue("classId");
        if (!classId || !*classId)
            continue;
        const char* newName = child->GetAttributeValue("name");
        const char* groupName = child->GetAttributeValue("groupName");
        const char* colour = child->GetAttributeValue("colour");
        const char* nodeShape = child->GetAttributeValue("nodeShape");
        for (ClassInfo& info : effectClasses) {
            if (info.classId != classId)
                continue;
            if (newName)
                info.name = newName;
            if (groupName)
                info.category = groupName;
            if (colour)
                info.colour = static_cast<int32_t>(std::strtoul(colour, nullptr, 16));
            if (nodeShape) {
                // Saturated rather than overflowing; anything outside 0..13 becomes 13.
                const long long shape = std::strtoll(nodeShape, nullptr, 10);
                info.nodeShape = (shape < 0 || shape > 13) ? 13 : static_cast<int32_t>(shape);
            }
        }
    }
    return true;
}

const ClassInfo* Factory::GetEffectClass(uint32_t index) const
{
    if (index >= effectClasses.size()) {
        VM_ASSERT_FAILED("index < GetNumEffects()") << "index out of bounds";
        return nullptr;
    }
    return &effectClasses[index];
}

const ImporterClassInfo* Factory::GetResourceImporterClass(uint32_t index) const
{
    if (index >= importerClasses.size()) {
        VM_ASSERT_FAILED("index < GetNumResourceImporters()") << "index out of bounds";
        return nullptr;
    }
    return &importerClasses[index];
}

} // namespace Vellamorph::FXBase
