#pragma once
// The registry of node and importer classes: an ordered list of factories, asked in
// registration order for a class identifier (matched ignoring case). One per process: the
// first registry constructed is the single instance. Reference counted; owns its factories.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Application/ClassInfo.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vellamorph::Core {
class XmlNode;
}

namespace Vellamorph::FXBase {

class Factory;
class Node;
class ResourceImporter;

class FactoryManager : public Core::RefCounter {
public:
    FactoryManager();
    ~FactoryManager() override;

    static FactoryManager* GetInstance();

    // True while no factory is registered.
    bool Init();
    // Takes ownership; refuses null and a factory already in the list.
    bool AddFactory(Factory* factory);
    bool RemoveFactory(Factory* factory);
    bool DeleteFactory(Factory* factory);
    void ClearFactories();

    Node* CreateEffect(const std::string& classId);
    Node* CreateEffect(const char* classId);
    bool HasEffectClass(const std::string& classId) const;
    bool HasEffectClass(const char* classId) const;
    ResourceImporter* CreateResourceImporter(const std::string& classId);
    bool GetEffectClasses(std::vector<ClassInfo>& out) const;
    bool GetResourceImporterClasses(std::vector<ImporterClassInfo>& out) const;
    std::string GetSecondClassId(const std::string& classId) const;
    std::string GetClassIdBySecondClassId(const std::string& secondClassId) const;
    bool GetModulesForClasses(const std::set<std::string>& classIds, std::vector<std::u16string>& out) const;
    // document: the parsed description document, whose first child is its root.
    bool ApplyClassDescriptions(const Core::XmlNode* document);

    uint32_t GetNumFactories() const { return static_cast<uint32_t>(m_factories.size()); }
    Factory* GetFactory(uint32_t index) const;

private:
    struct ClassEntry {
        uint32_t factory;
        uint32_t index;
        std::string classId;  // as listed when indexed; an entry edited since no longer matches
    };
    struct IndexedFactory {
        const Factory* factory;
        const ClassInfo* classes;
        size_t count;
    };
    // Every (factory, class) whose id matches, in the order of the linear search, or null
    // when the index does not know the id. The index is rebuilt when the factories or their
    // class lists changed since it was made. classId: NUL-terminated (text past a NUL is
    // ignored, as CompareNoCase ignores it).
    const std::vector<ClassEntry>* FindEffectEntries(std::string_view classId) const;
    bool EntryIsCurrent(const ClassEntry& entry) const;
    // text: the id's characters, NUL-terminated; id: the id as the caller gave it.
    template <class Id>
    Node* CreateEffectFor(const char* text, std::string_view view, const Id& id);
    bool HasEffectClassText(const char* text, std::string_view view) const;

    // Class ids hashed and compared as CompareNoCase sees them (ASCII case folded, up to NUL).
    struct FoldedHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::vector<Factory*> m_factories;
    mutable std::unordered_map<std::string, std::vector<ClassEntry>, FoldedHash, FoldedEqual> m_effectIndex;
    mutable std::vector<IndexedFactory> m_indexedFactories;
    mutable bool m_effectIndexBuilt = false;
    // The last ids asked and their answers: a load asks for each node's class twice in a row
    // (known? then create), and projects use few classes, often in turn. Dropped whenever
    // the index is rebuilt.
    struct RecentLookup {
        std::string id;
        const std::vector<ClassEntry>* entries = nullptr;
    };
    static constexpr uint32_t kRecentLookups = 4;
    mutable std::array<RecentLookup, kRecentLookups> m_recentLookups;
    mutable uint32_t m_recentLookupCount = 0;
    mutable uint32_t m_nextRecentLookup = 0;
};

} // namespace Vellamorph::FXBase
