#pragma once
// The camera interface: this frame's, the previous frame's and the last update's view and
// projection, the include and exclude lists, and the camera's candidacy when the scene picks
// the frame camera (enabled, active, not a viewport camera, of the asked channel; a higher
// priority replaces the choice, ties keep the camera met first).
#include "Vellamorph-Scenegraph/Node.h"

namespace Vellamorph::Scenegraph {

struct CameraMatrices {
    Core::Matrix44 view;
    Core::Matrix44 projection;
    Core::Vector3 position;
};

class BaseCameraNode : public Node {
public:
    static constexpr uint64_t kTypeId = Node::kTypeId * Kind::kCamera;

    BaseCameraNode();
    ~BaseCameraNode() override = default;

    uint64_t GetTypeId() const override;
    void GetNodeInputs(std::vector<Core::NodeInput*>& inputs) override;
    void OnPropagateTime(double time, BaseCameraNode*& best, int32_t channel) override;

    virtual void UpdateCameraMatrices(float /*outputAspect*/) {}
    virtual bool UsesViewportAspect() const { return true; }
    virtual float GetNearClip() const { return 0.1f; }
    virtual float GetFarClip() const { return 1000.0f; }
    virtual float GetCameraPriority() const { return 0.0f; }
    virtual bool IsOrthographic() const { return false; }
    // The previous frame's matrices become those before the latest update.
    void StorePreviousMatrices() { m_previous = m_lastUpdate; }
    // A null node is visible; included links, when any, are the only visible nodes.
    bool IsNodeVisible(const BaseNode* node) const;

    // The viewport-camera number: 0 for an ordinary camera; any other number keeps the
    // camera out of the scene's own choice.
    void SetViewportCameraNumber(int32_t number) { m_excludedFromSelection = number; }
    int32_t GetViewportCameraNumber() const { return m_excludedFromSelection; }

    CameraMatrices m_current;
    CameraMatrices m_previous;
    CameraMatrices m_lastUpdate;
    int32_t m_excludedFromSelection = 0;
    int32_t m_selectionChannel = 0;

private:
    Core::NodeInput m_includedObjects{"Included Objects", Core::NodeInput::kEnvelopeInputType};
    Core::NodeInput m_excludedObjects{"Excluded Objects", Core::NodeInput::kEnvelopeInputType};
};

} // namespace Vellamorph::Scenegraph
