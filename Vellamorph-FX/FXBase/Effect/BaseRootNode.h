#pragma once
// The composition root: the node at the top of one layer's node graph. It holds the
// composition-wide settings (colours, resolution, the rendering camera, global nodes, the
// saved viewport cameras), turns the layer's node graph into the engine tree of the layer's
// engine scene, chooses the camera that renders, and runs the per-frame hooks around the
// layer's render. The engine-layer root derives from it and owns the engine scene and render
// context; this class answers null for both and then leaves the engine side alone.
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-Scenegraph/CameraNode.h"
#include "Vellamorph-Scenegraph/Node.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::Fwd {
class RenderContext;
}

namespace Vellamorph::Scenegraph {
class BaseCameraNode;
class Scene;
} // namespace Vellamorph::Scenegraph

namespace Vellamorph::FXBase {

class LayerChangeEvent;
class ViewportInteractionHandler;
struct ManipulatorInput;

class BaseRootNode : public Effect {
public:
    static constexpr uint32_t kNodeColour = 0x8A8D8F;
    static constexpr int32_t kNodeCategory = 1;
    static constexpr const char* kGroupClassId = "39B6FC7B-4FEA-45A7-834E-82F18C38F620";
    // Widget kinds this node answers beyond the common ones.
    static constexpr int32_t kWidgetPixelSize = 25;
    static constexpr int32_t kWidgetPreviewMode = 27;
    static constexpr int32_t kNumViewportCameraValues = 25;

    BaseRootNode();
    ~BaseRootNode() override;

    // ---- properties and queries ----
    bool Initialise() override;
    bool QueryPropertyUI(PropertyQuery& query) override;
    void OnPropertyChanged(Property* property) override;
    bool CollectDependentProperties(Property* property, DependencyList* list) override;
    uint32_t GetKeyframeColour() override { return kNodeColour; }
    uint32_t GetDefaultKeyframeColour() override { return kNodeColour; }
    bool CanBeChildLinked() override { return false; }
    bool HasPreviewInViewport() override { return true; }
    bool SpareQueryC() override { return false; }
    bool CanBeInstanced() override { return false; }
    // The layer's preview switch; undo, when given, records the root and the property.
    bool TogglePreviewInViewport(int32_t mode, LayerChangeEvent* undo);
    bool IsPreviewInViewport() const { return previewInViewport != 0; }
    bool CyclePreviewInViewport(int32_t mode, bool /*undo*/) override
    {
        return TogglePreviewInViewport(mode, nullptr);
    }
    bool IsPreviewInViewportOn() override { return IsPreviewInViewport(); }
    // (width, height) of a custom resolution, else the current document's output size.
    std::pair<int32_t, int32_t> GetCompositionSize() const;
    // The render context of the engine-layer root; none here.
    virtual Fwd::RenderContext* GetRenderContext() { return nullptr; }
    // The render context's frame time (seconds) and its time value, read after the render.
    virtual double GetRenderFrameTime() { return 0.0; }
    virtual float GetRenderTimeValue() { return 0.0f; }

    // ---- graph rebuild ----
    void BuildEngineHierarchy() override { RebuildGraph(); }
    void ClearEngineHierarchy() override { ReleaseHeldNodes(); }
    void RebuildGraph();
    void ReleaseHeldNodes();
    // Single steps of the rebuild, for an editing host.
    static void MarkNeededIfEnabled(Scenegraph::BaseNode* node);
    static uint32_t CountOutsideSources(Scenegraph::BaseNode* node, const std::vector<Scenegraph::BaseNode*>& list);
    static void ReorderDetached(std::vector<Scenegraph::BaseNode*>& list);

    // ---- cameras ----
    static constexpr int32_t kNumBuiltInCameras = 5;
    static constexpr uint32_t kMaxCameras = 1024;
    // The composition's camera nodes in camera order (node-graph y, then x).
    std::vector<Node*> CollectCameras();
    void ChooseCamera();
    // The engine scene's root node; none without a scene.
    Scenegraph::BaseNode* GetEngineNode() override;
    // The camera that renders now, at the document time mapped into the layer.
    virtual Scenegraph::BaseCameraNode* GetActiveCamera();
    // The smaller request wins; -1 (as unsigned, the largest) stands for none.
    void RequestSceneReset(uint32_t level);
    void SetCurrentCameraByGuid(const std::string& guid);
    Scenegraph::BaseNode* GetEngineNodeByGuid(const std::string& guid);
    Scenegraph::BaseNode* GetEngineNodeOfLink(const std::string& guid, const std::string& subNodeId);
    // The engine node a link points at: the node's own, or its sub-node record's.
    static Scenegraph::BaseNode* EngineNodeOfLink(Node* node, const std::string& subNodeId);
    static bool IsCameraNode(Node* node);
    static bool HasClonePlacementAncestor(Scenegraph::BaseNode* node);
    // The group a node stands for: an instance of a group, or the group itself.
    static bool ResolveGroup(Node* node, Node*& group, Node*& instance);

    // ---- frame hooks ----
    void PushStateToEngineNode(FrameUpdate& update) override;
    void PrepareRender(RenderContext& context) override;
    void RenderExtras(RenderContext& context) override;
    // The built-in viewport nodes.
    Scenegraph::CameraNode perspectiveView;
    Scenegraph::Node perspectivePivot;
    Scenegraph::CameraNode leftView;
    Scenegraph::CameraNode frontView;
    Scenegraph::CameraNode topView;
    Scenegraph::CameraNode orbitView;
    Scenegraph::Node orbitPivot;

    // ---- viewport interaction ----
    virtual void ViewportPointerDown(int32_t event, ManipulatorInput* input, float x, float y);
    virtual void ViewportPointerMove(int32_t event, ManipulatorInput* input, float x, float y);
    virtual void ViewportPointerUp(int32_t event, ManipulatorInput* input, float x, float y);
    // The handle code under the pointer, 0xFFFF when there is none.
    virtual uint32_t ViewportPointerHover(int32_t event, ManipulatorInput* input, float x, float y);
    std::pair<float, float> GetViewportPointer() const;
    void DrawViewportInteraction();
    void SetViewportSize(int32_t viewportWidth, int32_t viewportHeight);
    ViewportInteractionHandler* GetViewportInteraction() const { return viewportInteraction; }
    // The camera a frame record hands back: the one the last render used.
    Scenegraph::BaseCameraNode* frameCamera = nullptr;
    // Moves the current camera so that the layer node with this GUID fills the view.
    void FrameNode(const std::string& guid);

    // ---- members bound to properties ----
    float backgroundColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float compositionColour[4] = {0.39f, 0.39f, 0.39f, 1.0f};
    int32_t currentCamera = 4;
    int32_t useGlobalNodes = 0;
    int32_t previewInViewport = 0;
    int32_t compositionResolution = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string creators;
    std::string projectVersion;
    // Perspective position, rotation, zoom; left, front, up position and zoom; orbit
    // position, rotation X and Y, distance.
    float viewportCameraState[kNumViewportCameraValues] = {0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 0.0f, 3.2f,
                                                           0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f,
                                                           0.2f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f,
                                                           0.0f, 0.4f, 0.785398f, 15.0f};
    std::string focusNode;
    int32_t pendingSceneReset = -1;
    double lastRenderTime = 0.0;
    bool rebuildPending = true;
    int32_t renderedFrames = 0;
    ViewportInteractionHandler* viewportInteraction = nullptr;  // owned
    std::vector<Node*> heldNodes;

protected:
    void DeclareProperties();
    void SetUpViewportNodes();
    void AttachViewportNodes(Scenegraph::Scene& scene);
    std::vector<Node*> GetLayerEngineNodes() const;
    std::vector<Scenegraph::BaseCameraNode*> BuildCameraCandidates(std::vector<Node*>* cameras);
    // The current document's authors joined with ", ".
    static std::string JoinedCreators();
    void SetStringProperty(const char* group, const char* name, const std::string& text);
};

} // namespace Vellamorph::FXBase
