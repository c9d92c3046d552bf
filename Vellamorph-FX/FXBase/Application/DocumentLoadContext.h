#pragma once
// The record of one load: the element a tree-form reader works on, the offset added to
// every resource id read and the map from file ids to the ids resources really got, the
// load flags and what the root element said (compiled flag, build text).
#include "Vellamorph-Core/Core/System/XmlDocument.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class FactoryManager;
class Node;
class Scene;

// True for builds older than the thresholds: no build at all, a 9.x build below 9.0.0.a, a
// 1.x build below 1.0.0.b, or any x.9 build. The build is packed 16 bits per field.
bool IsOldBuild(uint64_t build, uint32_t a, uint32_t b);

class DocumentLoadContext {
public:
    enum LoadFlags : uint32_t { kReplaceLayers = 1, kReuseResources = 2 };

    // Takes ownership of the parsed document (may be null).
    explicit DocumentLoadContext(Core::XmlDocument* document = nullptr);
    ~DocumentLoadContext();
    DocumentLoadContext(const DocumentLoadContext&) = delete;
    DocumentLoadContext& operator=(const DocumentLoadContext&) = delete;

    void SetCurrentElement(Core::XmlNode* element) { currentElement = element; }
    Core::XmlNode* GetCurrentElement() const { return currentElement; }
    void SetResourceIdOffset(int32_t offset) { resourceIdOffset = offset; }
    void SetLoadFlags(uint32_t flags) { loadFlags = flags; }
    void SetWithholdLoadingScreens(bool withhold) { withholdLoadingScreens = withhold ? 1 : 0; }
    void SetOwnScene(Scene* scene) { ownScene = scene; }
    // The list's content moves into the context, replacing the previous filter.
    void SetResourceIdFilter(std::vector<int32_t>& ids);
    bool IsResourceIdInFilter(int32_t id) const;
    // A node of the current element's classId, made by the current document's registry;
    // null (with an assertion) without an element, a document or a classId.
    Node* CreateEffectFromElement() const;

    void AddResourceIdMapping(int32_t fileId, int32_t newId);
    bool HasResourceIdMapping(int32_t fileId) const;
    // The new id of the first pair with that file id, 0 when none.
    int32_t MapResourceId(int32_t fileId) const;
    // The class id to create the next Effect with: known ids as they stand, scrambled ones
    // restored with this load's count of Effect elements. Counts every call.
    std::string ResolveClassId(const std::string& classId, const FactoryManager* registry);
    // The same for the id as the document text holds it (null reads as empty).
    std::string ResolveClassId(const char* classId, const FactoryManager* registry);
    // The same answer without a copy: classId itself when it stands, else this context's
    // text of the restored id, valid until the next call (null reads as empty).
    const char* ResolveClassIdText(const char* classId, const FactoryManager* registry);
    // The restoring step alone, for an id the registry does not know: index is the count
    // ResolveClassIdText would have used. The text lives in this context until the next call.
    const char* RestoreClassIdText(const char* classId, uint32_t index, const FactoryManager* registry);

    Core::XmlDocument* xmlDocument = nullptr;
    Core::XmlNode* currentElement = nullptr;
    int32_t resourceIdOffset = 0;
    uint32_t loadFlags = 0;
    uint8_t withholdLoadingScreens = 0;
    Scene* ownScene = nullptr;
    std::vector<int32_t> resourceIdFilter;
    std::vector<std::pair<int32_t, int32_t>> resourceIdMap;
    uint32_t classIdCount = 0;
    uint8_t isCompiledProject = 0;
    std::string build;
    std::string restoredClassId;  // ResolveClassIdText's last restored id
};

} // namespace Vellamorph::FXBase
