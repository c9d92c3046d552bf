#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include <algorithm>
#include <map>

namespace Vellamorph::FXBase {

namespace {

FactoryManager* g_instance = nullptr;

} // namespace

FactoryManager::FactoryManager()
{
    if (g_instance) {
        VM_ASSERT_FAILED("s_pInstance == 0") << "factoryManager already exists";
        return;
    }
    g_instance = this;
}

FactoryManager::~FactoryManager()
{
    ClearFactories();
    // A second registry must not take the first one's place away.
    if (g_instance == this)
        g_instance = nullptr;
    else
        VM_ASSERT_FAILED("s_pInstance == this") << "factoryManager is not the single instance";
}

FactoryManager* FactoryManager::GetInstance()
{
    return g_instance;
}

bool FactoryManager::Init()
{
    if (!m_factories.empty()) {
        VM_ASSERT_FAILED("false") << "factoryManager allready initialised";
        return false;
    }
    return true;
}

bool FactoryManager::AddFactory(Factory* factory)
{
    if (!factory) {
        VM_ASSERT_FAILED("factory != 0") << "invalid factory";
        return false;
    }
    // Listed twice it would be deleted twice.
    if (std::find(m_factories.begin(), m_factories.end(), factory) != m_factories.end()) {
        VM_ASSERT_FAILED("false") << "factory already registered";
        return false;
    }
    m_factories.push_back(factory);
    return true;
}

bool FactoryManager::RemoveFactory(Factory* factory)
{
    const auto it = std::find(m_factories.begin(), m_factories.end(), factory);
    if (it == m_factories.end())
        return false;
    m_factories.erase(it);
    return true;
}

bool FactoryManager::DeleteFactory(Factory* factory)
{
    if (!RemoveFactory(factory))
        return false;
    delete factory;
    return true;
}

void FactoryManager::ClearFactories()
{
    for (Factory* factory : m_factories)
        delete factory;
    m_factories.clear();
}

Node* FactoryManager::CreateEffect(const std::string& classId)
{
    for (Factory* factory : m_factories) {
        for (const ClassInfo& info : factory->effectClasses) {
            if (Core::CompareNoCase(info.classId, classId) != 0)
                continue;
            if (Node* node = factory->CreateEffect(classId))
                return node;
        }
    }
    return nullptr;
}

bool FactoryManager::HasEffectClass(const std::string& classId) const
{
    for (const Factory* factory : m_factories)
        for (const ClassInfo& info : factory->effectClasses)
            if (Core::CompareNoCase(info.classId, classId) == 0)
                return true;
    return false;
}

ResourceImporter* FactoryManager::CreateResourceImporter(const std::string& classId)
{
    for (Factory* factory : m_factories) {
        for (const ImporterClassInfo& info : factory->importerClasses) {
            if (Core::CompareNoCase(info.classId, classId) != 0)
                continue;
            if (ResourceImporter* importer = factory->CreateResourceImporter(classId)) {
                importer->SetClassInfo(info);
                return importer;
            }
        }
    }
    return nullptr;
}

bool FactoryManager::GetEffectClasses(std::vector<ClassInfo>& out) const
{
    for (const Factory* factory : m_factories)
        out.insert(out.end(), factory->effectClasses.begin(), factory->effectClasses.end());
    return true;
}

bool FactoryManager::GetResourceImporterClasses(std::vector<ImporterClassInfo>& out) const
{
    for (const Factory* factory : m_factories)
        out.insert(out.end(), factory->importerClasses.begin(), factory->importerClasses.end());
    return true;
}

std::string FactoryManager::GetSecondClassId(const std::string& classId) const
{
    for (const Factory* factory : m_factories)
        for (const ClassInfo& info : factory->effectClasses)
            if (Core::CompareNoCase(info.classId, classId) == 0)
                return info.secondClassId;
    return std::string();
}

std::string FactoryManager::GetClassIdBySecondClassId(const std::string& secondClassId) const
{
    for (const Factory* factory : m_factories)
        for (const ClassInfo& info : factory->effectClasses)
            if (Core::CompareNoCase(info.secondClassId, secondClassId) == 0)
                return info.classId;
    return std::string();
}

bool FactoryManager::GetModulesForClasses(const std::set<std::string>& classIds,
                                          std::vector<std::u16string>& out) const
{
    std::map<std::u16string, int32_t> modules;
    for (const std::string& classId : classIds) {
        for (const Factory* factory : m_factories) {
            for (const ClassInfo& info : factory->effectClasses)
                if (info.classId == classId)
                    ++modules[Core::ToLowerW(factory->moduleFileName)];
            for (const ImporterClassInfo& info : factory->importerClasses)
                if (info.classId == classId)
                    ++modules[Core::ToLowerW(factory->moduleFileName)];
        }
    }
    ++modules[Core::ToLowerW(u"tarvo-fxbase.dll")];
    for (const auto& entry : modules)
        out.push_back(entry.first);
    return true;
}

bool FactoryManager::ApplyClassDescriptions(const Core::XmlNode* document)
{
    const Core::XmlNode* root = nullptr;
    if (document) {
        if (document->GetNumChildren() == 0)
            VM_ASSERT_FAILED("false") << "document has no root";
        else
            root = document->GetChild(0);
    }
    if (!root) {
        VM_ASSERT_FAILED("false") << "unable to get root node";
        return false;
    }
    for (uint32_t i = 0; i < root->GetNumChildren(); ++i) {
        const Core::XmlNode* child = root->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        if (child->name != "Factory")
            continue;
        const char* factoryName = child->GetAttributeValue("name");
        if (!factoryName)
            continue;
        for (Factory* factory : m_factories)
            if (factory->name == factoryName)
                factory->ApplyClassDescription(child);
    }
    return true;
}

Factory* FactoryManager::GetFactory(uint32_t index) const
{
    if (index >= m_factories.size()) {
        VM_ASSERT_FAILED("index < GetNumFactories()") << "index out of bounds";
        return nullptr;
    }
    return m_factories[index];
}

} // namespace Vellamorph::FXBase
