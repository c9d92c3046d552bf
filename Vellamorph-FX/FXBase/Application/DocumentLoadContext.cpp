#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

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

} // namespace Vellamorph::FXBase
