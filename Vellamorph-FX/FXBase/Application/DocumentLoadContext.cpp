#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

#include <algorithm>

namespace Vellamorph::FXBase {

DocumentLoadContext::DocumentLoadContext(Core::XmlDocument* document) : xmlDocument(document) {}

DocumentLoadContext::~DocumentLoadContext()
{
    delete xmlDocument;
}

void DocumentLoadContext::AddResourceIdMapping(int32_t fileId, int32_t newId)
{
    resourceIdMap.emplace_back(fileId, newId);
}

bool DocumentLoadContext::HasResourceIdMapping(int32_t fileId) const
{
    for (const auto& entry : resourceIdMap)
        if (entry.first == fileId)
            return true;
    return false;
}

int32_t DocumentLoadContext::MapResourceId(int32_t fileId) const
{
    for (const auto& entry : resourceIdMap)
        if (entry.first == fileId)
            return entry.second;
    return 0;
}

void DocumentLoadContext::SetResourceIdFilter(std::vector<int32_t>& ids)
{
    resourceIdFilter = std::move(ids);
    ids.clear();
}

bool DocumentLoadContext::IsResourceIdInFilter(int32_t id) const
{
    return std::find(resourceIdFilter.begin(), resourceIdFilter.end(), id) != resourceIdFilter.end();
}

Node* DocumentLoadContext::CreateEffectFromElement() const
{
    if (!currentElement) {
        VM_ASSERT_FAILED("false") << "invalid node to create effect from";
        return nullptr;
    }
    Document* document = Document::GetCurrent();
    if (!document) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
        return nullptr;
    }
    const char* classId = currentElement->GetAttributeValue("classId");
    if (!classId) {
        VM_ASSERT_FAILED("false") << "invalid classId";
        return nullptr;
    }
    FactoryManager* registry = document->factoryManager ? document->factoryManager : FactoryManager::GetInstance();
    return registry ? registry->CreateEffect(classId) : nullptr;
}

bool IsOldBuild(uint64_t build, uint32_t a, uint32_t b)
{
    if (build == 0)
        return true;
    const uint64_t top = (build >> 48) & 0xFFFF;
    const uint64_t second = (build >> 32) & 0xFFFF;
    if ((top & 9) == 9 && build < ((uint64_t{9} << 48) | a))
        return true;
    if ((top & 1) != 0 && build < ((uint64_t{1} << 48) | b))
        return true;
    return (second & 9) == 9;
}

namespace {

// The scrambled id restored with the n-th count, or the id itself when no seed gives a
// known class.
std::string RestoreScrambledClassId(const std::string& classId, uint32_t n, const FactoryManager* registry)
{
    // The seeds this program's writers scramble with.
    static const int32_t kSeeds[] = {0};
    for (int32_t seed : kSeeds) {
        std::string restored = ScrambleTextAt(classId, static_cast<int32_t>(n), seed, nullptr);
        if (registry->HasEffectClass(restored))
            return restored;
    }
    return classId;
}

} // namespace

std::string DocumentLoadContext::ResolveClassId(const std::string& classId, const FactoryManager* registry)
{
    const uint32_t n = classIdCount++;
    if (!registry || registry->HasEffectClass(classId))
        return classId;
    return RestoreScrambledClassId(classId, n, registry);
}

std::string DocumentLoadContext::ResolveClassId(const char* classId, const FactoryManager* registry)
{
    return ResolveClassIdText(classId, registry);
}

const char* DocumentLoadContext::ResolveClassIdText(const char* classId, const FactoryManager* registry)
{
    if (!classId)
        classId = "";
    const uint32_t n = classIdCount++;
    if (!registry || registry->HasEffectClass(classId))
        return classId;
    return RestoreClassIdText(classId, n, registry);
}

const char* DocumentLoadContext::RestoreClassIdText(const char* classId, uint32_t index,
                                                    const FactoryManager* registry)
{
    restoredClassId = RestoreScrambledClassId(std::string(classId ? classId : ""), index, registry);
    return restoredClassId.c_str();
}

} // namespace Vellamorph::FXBase
