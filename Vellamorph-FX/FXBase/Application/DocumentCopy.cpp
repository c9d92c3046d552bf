#include "Vellamorph-FX/FXBase/Application/Document.h"

#include "Vellamorph-FX/FXBase/Application/Events/DocumentLifecycleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"

namespace Vellamorph::FXBase {

bool Document::CopyContentFrom(const Document& source)
{
    if (&source == this)
        return false;
    m_timeBase = source.m_timeBase;
    // Scene copies carry what Scene::Duplicate copies; resources stay with the source.
    for (Scene* scene : source.scenes) {
        if (!scene)
            continue;
        Scene* copy = scene->Duplicate(0);
        AddScene(copy);
        copy->Release();
    }
    DocumentLifecycleEvent event;
    event.state = 1;
    BroadcastEvent(&event);
    return true;
}

} // namespace Vellamorph::FXBase
