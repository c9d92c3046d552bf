#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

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

std::string DocumentLoadContext::ResolveClassId(const std::string& classId, const FactoryManager* registry)
{
    const uint32_t n = classIdCount++;
    if (!registry || registry->HasEffectClass(classId))
        return classId;
    // The seeds this program's writers scramble with.
    static const int32_t kSeeds[] = {0};
    for (int32_t seed : kSeeds) {
        std::string restored = ScrambleTextAt(classId, static_cast<int32_t>(n), seed, nullptr);
        if (registry->HasEffectClass(restored))
            return restored;
    }
    return classId;
}

} // namespace Vellamorph::FXBase
