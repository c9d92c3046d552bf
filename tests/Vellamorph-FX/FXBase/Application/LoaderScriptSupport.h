#pragma once
// Loading a project script into a document in one call, and finding what it built.
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase::LoaderDoubles {

// Loads text with a fresh load context.
inline bool Load(Document* document, const std::string& text, int32_t mode = DocXmlInterface::Default)
{
    DocumentLoadContext context;
    return LoadProjectScript(&context, document, text.data(), text.size(), mode);
}

// The first layer of the first scene; null when there is none.
inline Layer* FirstLayer(Document* document)
{
    if (document->GetNumScenes() == 0 || document->GetScene(0)->GetNumLayers() == 0)
        return nullptr;
    return document->GetScene(0)->GetLayer(0);
}

} // namespace Vellamorph::FXBase::LoaderDoubles
