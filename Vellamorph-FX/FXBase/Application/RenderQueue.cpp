#include "Vellamorph-FX/FXBase/Application/RenderQueue.h"

#include "Vellamorph-FX/FXBase/Resource/Resource.h"

namespace Vellamorph::FXBase {

RenderQueueItem::~RenderQueueItem()
{
    Core::SafeRelease(resource);
}

void RenderQueueItem::SetResource(Resource* value)
{
    if (value)
        value->AddRef();
    Core::SafeRelease(resource);
    resource = value;
}

RenderQueue::~RenderQueue()
{
    for (RenderQueueItem* item : items)
        delete item;
    items.clear();
}

} // namespace Vellamorph::FXBase
