#pragma once
// The type codes of document events; the gaps are codes this system does not use.
#include <cstdint>

namespace Vellamorph::FXBase {

enum class EventType : int32_t {
    Time = 0,
    State = 1,
    OutOfRange = 2,
    Stop = 4,
    Mouse = 5,
    Keyboard = 6,
    TimeLooped = 7,
    ResetState = 8,
    SelectionChanged = 9,
    LayerChange = 10,
    LayerVisible = 15,
    WindowsTouch = 16,
    ManipulatorInteraction = 17,
    ResetRefine = 20,
    ResourceChanged = 24,
    ToolbarsMenusChanged = 25,
    HierarchyRebuilt = 26,
    DocumentLifecycle = 31,
    RenderQueueChanged = 35,
    NetworkEditConnectionsChanged = 39,
};

} // namespace Vellamorph::FXBase
