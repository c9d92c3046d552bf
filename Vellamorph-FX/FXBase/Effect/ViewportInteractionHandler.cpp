#include "Vellamorph-FX/FXBase/Effect/ViewportInteractionHandler.h"

namespace Vellamorph::FXBase {

void ViewportInteractionHandler::Track(float x, float y)
{
    m_lastPointer[0] = x;
    m_lastPointer[1] = y;
}

void ViewportInteractionHandler::PointerDown(int32_t /*event*/, ManipulatorInput* /*input*/, float x, float y)
{
    Track(x, y);
}

void ViewportInteractionHandler::PointerMove(int32_t /*event*/, ManipulatorInput* /*input*/, float x, float y)
{
    Track(x, y);
}

void ViewportInteractionHandler::PointerUp(int32_t /*event*/, ManipulatorInput* /*input*/, float x, float y)
{
    Track(x, y);
    m_activeHandle = kNoHandle;
    m_dragging = false;
    m_state = kStateIdle;
}

uint32_t ViewportInteractionHandler::PointerHover(int32_t /*event*/, ManipulatorInput* /*input*/, float x, float y)
{
    Track(x, y);
    return kNoHandle;
}

} // namespace Vellamorph::FXBase
