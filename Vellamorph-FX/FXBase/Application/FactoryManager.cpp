#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

namespace {

// Eight characters with ASCII capitals made small (bytes of 0x80 and above unchanged).
uint64_t FoldWord(uint64_t w)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t low7 = w & ~kHigh;
    const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t capital = atLeastA & ~pastZ & ~w & kHigh;
    return w | (capital >> 2);
}

uint64_t MixWord(uint64_t hash, uint64_t w)
{
    hash = (hash ^ w) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

} // namespace

size_t FactoryManager::FoldedHash::operator()(std::string_view text) const
{
    const char* p = text.data();
    size_t n = text.size();
    if (const void* nul = std::memchr(p, 0, n))
        n = static_cast<size_t>(static_cast<const char*>(nul) - p);
    uint64_t hash = 14695981039346656037ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        hash = MixWord(hash, FoldWord(w));
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        hash = MixWord(hash, FoldWord(w));
    }
    return static_cast<size_t>(hash);
}

bool FactoryManager::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a == b)
        return true;
    // Past its end a text reads as NUL, as its c_str() would.
    for (size_t i = 0;; ++i) {
        const char ca = i < a.size() ? Core::Ascii::ToLower(a[i]) : 0;
        const char cb = i < b.size() ? Core::Ascii::ToLower(b[i]) : 0;
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

const std::vector<FactoryManager::ClassEntry>* FactoryManager::FindEffectEntries(std::string_view classId) const
{
    bool current = m_effectIndexBuilt && m_indexedFactories.size() == m_factories.size();
    for (size_t i = 0; current && i < m_factories.size(); ++i) {
        const IndexedFactory& seen = m_indexedFactories[i];
        current = seen.factory == m_factories[i] && seen.classes == m_factories[i]->effectClasses.data() &&
                  seen.count == m_factories[i]->effectClasses.size();
    }
    if (!current) {
        m_recentLookupCount = 0;
        m_nextRecentLookup = 0;
        m_effectIndex.clear();
        m_indexedFactories.clear();
        for (size_t f = 0; f < m_factories.size(); ++f) {
            const Factory* factory = m_factories[f];
            m_indexedFactories.push_back({factory, factory->effectClasses.data(), factory->effectClasses.size()});
            for (size_t c = 0; c < factory->effectClasses.size(); ++c)
                m_effectIndex[factory->effectClasses[c].classId].push_back(
                    {static_cast<uint32_t>(f), static_cast<uint32_t>(c), factory->effectClasses[c].classId});
        }
        m_effectIndexBuilt = true;
    }
    for (uint32_t i = 0; i < m_recentLookupCount; ++i)
        if (m_recentLookups[i].id == classId)
            return m_recentLookups[i].entries;
    const auto it = m_effectIndex.find(classId);
    RecentLookup& recent = m_recentLookups[m_nextRecentLookup];
    m_nextRecentLookup = (m_nextRecentLookup + 1) % kRecentLookups;
    m_recentLookupCount = std::max(m_recentLookupCount, m_nextRecentLookup == 0 ? kRecentLookups : m_nextRecentLookup);
    recent.entries = it == m_effectIndex.end() ? nullptr : &it->second;
    recent.id.assign(classId.data(), classId.size());
    return recent.entries;
}

bool FactoryManager::EntryIsCurrent(const ClassEntry& entry) const
{
    return entry.factory < m_factories.size() && entry.index < m_factories[entry.factory]->effectClasses.size() &&
           m_factories[entry.factory]->effectClasses[entry.index].classId == entry.classId;
}

template <class Id>
Node* FactoryManager::CreateEffectFor(const char* text, std::string_view view, const Id& id)
{
    // The index answers the common case; an id it does not know, or an entry edited in place
    // since, takes the full search below.
    if (const std::vector<ClassEntry>* entries = FindEffectEntries(view)) {
        bool valid = true;
        for (const ClassEntry& entry : *entries)
            valid = valid && EntryIsCurrent(entry);
        if (valid) {
            for (const ClassEntry& entry : *entries) {
                if (Node* node = m_factories[entry.factory]->CreateEffect(id))
                    return node;
            }
            return nullptr;
        }
    }
    for (Factory* factory : m_factories) {
        for (const ClassInfo& info : factory->effectClasses) {
            if (Core::CompareNoCaseNRaw(info.classId.c_str(), text, SIZE_MAX) != 0)
                continue;
            if (Node* node = factory->CreateEffect(id))
                return node;
        }
    }
    return nullptr;
}

Node* FactoryManager::CreateEffect(const std::string& classId)
{
    return CreateEffectFor(classId.c_str(), classId, classId);
}

Node* FactoryManager::CreateEffect(const char* classId)
{
    if (!classId)
        classId = "";
    return CreateEffectFor(classId, std::string_view(classId), classId);
}

bool FactoryManager::HasEffectClassText(const char* text, std::string_view view) const
{
    if (const std::vector<ClassEntry>* entries = FindEffectEntries(view)) {
        for (const ClassEntry& entry : *entries)
            if (EntryIsCurrent(entry))
                return true;
    }
    for (const Factory* factory : m_factories)
        for (const ClassInfo& info : factory->effectClasses)
            if (Core::CompareNoCaseNRaw(info.classId.c_str(), text, SIZE_MAX) == 0)
                return true;
    return false;
}

bool FactoryManager::HasEffectClass(const std::string& classId) const
{
    return HasEffectClassText(classId.c_str(), classId);
}

bool FactoryManager::HasEffectClass(const char* classId) const
{
    if (!classId)
        classId = "";
    return HasEffectClassText(classId, std::string_view(classId));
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
