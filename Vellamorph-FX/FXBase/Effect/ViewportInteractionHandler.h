#pragma once
// The viewport interaction of one composition root: it follows the pointer over the viewport
// and answers which handle lies under it. It keeps no gizmos of its own yet, so no handle is
// ever hit and no drag starts; it records the pointer and the viewport size for its owner.
// Created and deleted by its owner root. Main thread only.
#include <cstdint>

namespace Vellamorph::FXBase {

class BaseRootNode;
struct ManipulatorInput;

class ViewportInteractionHandler {
public:
    static constexpr uint32_t kNoHandle = 0xFFFF;
    // Interaction states; 3 is the placement drag the edit flag watches for.
    static constexpr int32_t kStateIdle = 0;

    explicit ViewportInteractionHandler(BaseRootNode* owner) : m_owner(owner) {}
    ViewportInteractionHandler(const ViewportInteractionHandler&) = delete;
    ViewportInteractionHandler& operator=(const ViewportInteractionHandler&) = delete;

    // x and y are the pointer position normalised to -1..1; input may be null.
    void PointerDown(int32_t event, ManipulatorInput* input, float x, float y);
    void PointerMove(int32_t event, ManipulatorInput* input, float x, float y);
    void PointerUp(int32_t event, ManipulatorInput* input, float x, float y);
    // The handle code under the pointer, kNoHandle when there is none.
    uint32_t PointerHover(int32_t event, ManipulatorInput* input, float x, float y);
    void AfterRender() {}
    void Draw() {}

    void GetLastPointer(float& x, float& y) const
    {
        x = m_lastPointer[0];
        y = m_lastPointer[1];
    }
    // A handle is active or a drag is under way.
    bool IsBusy() const { return m_activeHandle != kNoHandle || m_dragging; }
    int32_t GetInteractionState() const { return m_state; }
    void SetViewportSize(int32_t width, int32_t height)
    {
        m_viewportSize[0] = width;
        m_viewportSize[1] = height;
    }
    void GetViewportSize(int32_t& width, int32_t& height) const
    {
        width = m_viewportSize[0];
        height = m_viewportSize[1];
    }
    BaseRootNode* GetOwner() const { return m_owner; }

private:
    void Track(float x, float y);

    BaseRootNode* m_owner;
    float m_lastPointer[2] = {0.0f, 0.0f};
    int32_t m_viewportSize[2] = {0, 0};
    uint32_t m_activeHandle = kNoHandle;
    bool m_dragging = false;
    int32_t m_state = kStateIdle;
};

} // namespace Vellamorph::FXBase
