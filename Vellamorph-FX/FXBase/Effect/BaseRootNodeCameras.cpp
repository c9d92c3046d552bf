// The composition root's cameras and frame hooks: the built-in viewport cameras, the
// composition's camera list and the choice of the rendering camera, framing a node, and the
// work done around each render of the layer.
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-FX/FXBase/Effect/ViewportEditMode.h"
#include "Vellamorph-FX/FXBase/Effect/ViewportInteractionHandler.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-Scenegraph/Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Vellamorph::FXBase {

namespace {

using EngineNode = Scenegraph::BaseNode;

constexpr double kViewportNodeEnd = 10000000.0;
constexpr float kHalfPi = 1.5707964f;
constexpr float kUnframedDistance = 15.0f;
constexpr float kMinimumFocusDistance = 1.0f;
constexpr int32_t kFramesAlwaysRebuilt = 3;

void SetEnvelope(EngineNode& node, const char* name, float value)
{
    if (Core::Envelope* envelope = node.FindEnvelope(name)) {
        envelope->defaultValue = value;
        envelope->value = value;
    }
}

bool IsCamera(const EngineNode* node)
{
    return node && node->IsKindOf(Scenegraph::Kind::kCamera);
}

double TimeBase()
{
    const Document* document = Document::GetCurrent();
    return document ? static_cast<double>(document->GetTimeBase()) : static_cast<double>(Document::kFallbackTimeBase);
}

// The depth-first walk that lists the composition's cameras.
class CameraCollector {
public:
    explicit CameraCollector(Layer* layer) : m_layer(layer) {}

    void Visit(Node* node)
    {
        if (!node->GetLayer())
            return;
        EngineNode* engine = node->GetEngineNode();
        if (engine && engine->IsKindOf(Scenegraph::Kind::kObjectBakeLighting))
            return;
        bool pushed = false;
        if (engine) {
            if (OnPath(engine))
                return;
            m_path.push_back(engine);
            pushed = true;
        }
        std::unordered_set<const Node::ChildNode*> records;
        for (uint32_t i = 0; i < node->GetNumChildNodes(); ++i)
            VisitRecord(node, node->m_childNodes[i], records);
        for (const ChildLink& link : node->m_childLinks) {
            Node* target = m_layer->FindNodeByGuid(link.guid);
            if (!target || !target->m_visible)
                continue;
            if (target->GetNumChildNodes() > 0) {
                for (uint32_t i = 0; i < target->GetNumChildNodes(); ++i)
                    if (EngineNode* sub = target->m_childNodes[i]->engineNode; sub && IsCamera(sub))
                        AddNode(target);
            } else if (IsCamera(target->GetEngineNode())) {
                AddNode(target);
            }
            Visit(target);
        }
        if (pushed)
            m_path.pop_back();
    }

    std::vector<Node*> cameras;

private:
    bool OnPath(const EngineNode* node) const { return std::find(m_path.begin(), m_path.end(), node) != m_path.end(); }

    void AddNode(Node* node)
    {
        if (cameras.size() < BaseRootNode::kMaxCameras && std::find(cameras.begin(), cameras.end(), node) == cameras.end())
            cameras.push_back(node);
    }

    void VisitRecord(Node* owner, Node::ChildNode* record, std::unordered_set<const Node::ChildNode*>& records)
    {
        // Sibling links may name each other; each record is entered once per walk of its owner.
        if (!records.insert(record).second)
            return;
        EngineNode* engine = record->engineNode;
        if (engine && OnPath(engine))
            return;
        if (engine)
            m_path.push_back(engine);
        for (const ChildLink& link : record->childLinks) {
            if (!link.subNodeId.empty()) {
                if (Node::ChildNode* sibling = owner->FindChildNodeByUid(link.subNodeId))
                    VisitRecord(owner, sibling, records);
                continue;
            }
            Node* linked = m_layer->FindNodeByGuid(link.guid);
            if (!linked)
                continue;
            if (IsCamera(linked->GetEngineNode()))
                AddNode(linked);
            Visit(linked);
        }
        if (engine)
            m_path.pop_back();
    }

    Layer* m_layer;
    std::vector<EngineNode*> m_path;
};

} // namespace

BaseRootNode::BaseRootNode()
{
    m_nodeShape = kNodeCategory;
    DeclareProperties();
    SetUpViewportNodes();
    viewportInteraction = new ViewportInteractionHandler(this);
}

BaseRootNode::~BaseRootNode()
{
    ReleaseHeldNodes();
    delete viewportInteraction;
    viewportInteraction = nullptr;
}

void BaseRootNode::ViewportPointerDown(int32_t event, ManipulatorInput* input, float x, float y)
{
    if (viewportInteraction)
        viewportInteraction->PointerDown(event, input, x, y);
}

void BaseRootNode::ViewportPointerMove(int32_t event, ManipulatorInput* input, float x, float y)
{
    if (viewportInteraction)
        viewportInteraction->PointerMove(event, input, x, y);
}

void BaseRootNode::ViewportPointerUp(int32_t event, ManipulatorInput* input, float x, float y)
{
    if (viewportInteraction)
        viewportInteraction->PointerUp(event, input, x, y);
}

uint32_t BaseRootNode::ViewportPointerHover(int32_t event, ManipulatorInput* input, float x, float y)
{
    return viewportInteraction ? viewportInteraction->PointerHover(event, input, x, y)
                               : ViewportInteractionHandler::kNoHandle;
}

std::pair<float, float> BaseRootNode::GetViewportPointer() const
{
    float x = 0.0f;
    float y = 0.0f;
    if (viewportInteraction)
        viewportInteraction->GetLastPointer(x, y);
    return {x, y};
}

void BaseRootNode::DrawViewportInteraction()
{
    if (viewportInteraction)
        viewportInteraction->Draw();
}

void BaseRootNode::SetViewportSize(int32_t viewportWidth, int32_t viewportHeight)
{
    if (viewportInteraction)
        viewportInteraction->SetViewportSize(viewportWidth, viewportHeight);
}

void BaseRootNode::SetUpViewportNodes()
{
    struct Setup {
        Scenegraph::CameraNode* camera;
        const char* name;
        int32_t viewportKind;
        bool orthographic;
        float zoom;
        float nearClip;
        float farClip;
    };
    const Setup cameras[] = {
        {&perspectiveView, "Perspective View", 1, false, 2.0f, 0.1f, 10000.0f},
        {&leftView, "Left View", 2, true, 2.0f, -2000.0f, 2000.0f},
        {&frontView, "Front View", 3, true, 2.0f, -2000.0f, 2000.0f},
        {&topView, "Top View", 4, true, 2.0f, -2000.0f, 2000.0f},
        {&orbitView, "Orbit View", 5, false, 3.2f, 0.1f, 10000.0f},
    };
    for (const Setup& s : cameras) {
        s.camera->SetName(s.name);
        s.camera->SetViewportCameraNumber(s.viewportKind);
        s.camera->m_orthographic = s.orthographic ? 1 : 0;
        s.camera->SetCameraValue(Scenegraph::CameraNode::kZoomFactor, s.zoom);
        s.camera->SetCameraValue(Scenegraph::CameraNode::kNearClip, s.nearClip);
        s.camera->SetCameraValue(Scenegraph::CameraNode::kFarClip, s.farClip);
        SetEnvelope(*s.camera, "Focal Bluriness", 0.0f);
    }
    perspectivePivot.SetName("Perspective View Pivot");
    orbitPivot.SetName("Orbit Camera Pivot");
    leftView.SetChannelValue(Scenegraph::Node::kRotationHeading, -kHalfPi);
    topView.SetChannelValue(Scenegraph::Node::kRotationPitch, kHalfPi);
    for (EngineNode* node : std::initializer_list<EngineNode*>{&perspectiveView, &perspectivePivot, &leftView,
                                                               &frontView, &topView, &orbitView, &orbitPivot}) {
        node->startTime = 0.0;
        node->endTime = kViewportNodeEnd;
    }
    perspectivePivot.AddChild(&perspectiveView);
    orbitPivot.AddChild(&orbitView);
    // The orthographic views turn before the first frame.
    leftView.EvaluateEnvelopes(0.0);
    frontView.EvaluateEnvelopes(0.0);
    topView.EvaluateEnvelopes(0.0);
}

void BaseRootNode::AttachViewportNodes(Scenegraph::Scene& scene)
{
    EngineNode& root = scene.GetRoot();
    for (EngineNode* node : {static_cast<EngineNode*>(&perspectivePivot), static_cast<EngineNode*>(&leftView),
                             static_cast<EngineNode*>(&frontView), static_cast<EngineNode*>(&topView),
                             static_cast<EngineNode*>(&orbitPivot)})
        root.AddChild(node);
    for (EngineNode* node : {static_cast<EngineNode*>(&perspectivePivot), static_cast<EngineNode*>(&perspectiveView),
                             static_cast<EngineNode*>(&leftView), static_cast<EngineNode*>(&frontView),
                             static_cast<EngineNode*>(&topView), static_cast<EngineNode*>(&orbitPivot),
                             static_cast<EngineNode*>(&orbitView)})
        scene.AddFrameNode(node);
}

Scenegraph::BaseNode* BaseRootNode::GetEngineNode()
{
    Scenegraph::Scene* scene = GetEngineScene();
    return scene ? &scene->GetRoot() : nullptr;
}

std::vector<Node*> BaseRootNode::CollectCameras()
{
    CameraCollector collector(m_layer);
    if (m_layer)
        collector.Visit(this);
    std::vector<Node*>& list = collector.cameras;
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t k = i + 1; k < list.size(); ++k) {
            const int32_t* a = list[i]->m_nodeGraphRect;
            const int32_t* b = list[k]->m_nodeGraphRect;
            if (b[1] < a[1] || (b[1] == a[1] && b[0] < a[0]))
                std::swap(list[i], list[k]);
        }
    return list;
}

std::vector<Scenegraph::BaseCameraNode*> BaseRootNode::BuildCameraCandidates(std::vector<Node*>* cameras)
{
    std::vector<Scenegraph::BaseCameraNode*> candidates{&perspectiveView, &leftView, &frontView, &topView, &orbitView};
    std::vector<Node*> listed = CollectCameras();
    for (Node* node : listed) {
        if (candidates.size() >= kMaxCameras)
            break;
        candidates.push_back(static_cast<Scenegraph::BaseCameraNode*>(node->GetEngineNode()));
    }
    if (cameras)
        *cameras = std::move(listed);
    return candidates;
}

void BaseRootNode::ChooseCamera()
{
    const std::vector<Scenegraph::BaseCameraNode*> candidates = BuildCameraCandidates(nullptr);
    Scenegraph::Scene* scene = GetEngineScene();
    if (!scene)
        return;
    scene->cameraOverride = nullptr;
    if (currentCamera == -1)
        return;
    // Values below -1 are taken as the first built-in view.
    const size_t index = std::min(static_cast<size_t>(std::max(currentCamera, 0)), candidates.size() - 1);
    scene->cameraOverride = candidates[index];
}

void BaseRootNode::SetCurrentCameraByGuid(const std::string& guid)
{
    std::vector<Node*> cameras;
    BuildCameraCandidates(&cameras);
    float value = -1.0f;
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i]->m_guid == guid)
            value = static_cast<float>(kNumBuiltInCameras + i);
    if (auto* p = dynamic_cast<PropertyNumber*>(PropertyManager::FindProperty("Attributes", "Current Camera")))
        p->SetValuesAtFrame(0, &value, false, 0, false);
}

Scenegraph::BaseNode* BaseRootNode::GetEngineNodeByGuid(const std::string& guid)
{
    return GetEngineNodeOfLink(guid, std::string());
}

Scenegraph::BaseNode* BaseRootNode::GetEngineNodeOfLink(const std::string& guid, const std::string& subNodeId)
{
    return m_layer ? EngineNodeOfLink(m_layer->FindNodeByGuid(guid), subNodeId) : nullptr;
}

Scenegraph::BaseNode* BaseRootNode::EngineNodeOfLink(Node* node, const std::string& subNodeId)
{
    if (!node)
        return nullptr;
    if (subNodeId.empty())
        return node->GetEngineNode();
    Node::ChildNode* record = node->FindChildNodeByUid(subNodeId);
    return record ? record->engineNode : nullptr;
}

bool BaseRootNode::IsCameraNode(Node* node)
{
    return node && IsCamera(node->GetEngineNode());
}

bool BaseRootNode::HasClonePlacementAncestor(Scenegraph::BaseNode* node)
{
    if (!node)
        return false;
    std::vector<EngineNode*> pending;
    std::unordered_set<EngineNode*> seen;
    for (uint32_t i = 0; i < node->GetNumParents(); ++i)
        pending.push_back(node->GetParent(i));
    while (!pending.empty()) {
        EngineNode* parent = pending.back();
        pending.pop_back();
        if (!seen.insert(parent).second)
            continue;
        if (parent->IsKindOf(Scenegraph::Kind::kClonePlacementOrientation))
            return true;
        for (uint32_t i = 0; i < parent->GetNumParents(); ++i)
            pending.push_back(parent->GetParent(i));
    }
    return false;
}

bool BaseRootNode::ResolveGroup(Node* node, Node*& group, Node*& instance)
{
    group = nullptr;
    instance = nullptr;
    // Instance nodes come with the asset code; until then only a group stands for itself.
    auto* effect = dynamic_cast<Effect*>(node);
    if (!effect || effect->GetNodeKind() != 0 || effect->classInfo.classId != kGroupClassId)
        return false;
    group = node;
    return true;
}

Scenegraph::BaseCameraNode* BaseRootNode::GetActiveCamera()
{
    Scenegraph::Scene* scene = GetEngineScene();
    const Document* document = Document::GetCurrent();
    if (!scene || !m_layer || !document)
        return nullptr;
    const double local = m_layer->time.GlobalToLocal(static_cast<double>(document->currentTime));
    return scene->GetActiveCamera(local / static_cast<double>(document->GetTimeBase()));
}

void BaseRootNode::RequestSceneReset(uint32_t level)
{
    pendingSceneReset = static_cast<int32_t>(std::min(static_cast<uint32_t>(pendingSceneReset), level));
}

void BaseRootNode::FrameNode(const std::string& guid)
{
    Node* focus = m_layer ? m_layer->FindNodeByGuid(guid) : nullptr;
    if (!focus)
        return;
    EngineNode* engine = focus->GetEngineNode();
    Core::Vector3 p;
    if (engine)
        p = engine->GetWorldPosition();
    float distance = kUnframedDistance;
    if (engine && engine->IsKindOf(Scenegraph::Kind::kNode)) {
        // Engine nodes keep no bounding box yet: the box is the node's own position.
        const float d1 = 0.0f;
        const float d2 = 0.0f;
        distance = std::max(kMinimumFocusDistance, 2.0f * std::max(d1, d2));
    }
    auto setChannel = [](Node* node, const char* group, const char* name, float value) {
        if (auto* prop = dynamic_cast<PropertyNumber*>(node->PropertyManager::FindProperty(group, name))) {
            prop->SetChannelFloat(value, 0);
            prop->Update(0.0f, true);
            return true;
        }
        return false;
    };
    auto forwardOf = [](const Scenegraph::Node& camera) {
        const Core::Matrix44& m = camera.LocalMatrix();
        return Core::Vector3{m[2][0], m[2][1], m[2][2]};
    };
    Scenegraph::BaseCameraNode* active = GetActiveCamera();
    if (active == &orbitView) {
        setChannel(this, "Perspective Camera", "Orbit Camera Position X", p.x);
        setChannel(this, "Perspective Camera", "Orbit Camera Position Y", p.y);
        setChannel(this, "Perspective Camera", "Orbit Camera Position Z", p.z);
        setChannel(this, "Perspective Camera", "Orbit Camera Distance", distance);
        UpdateEngineNode(GetEngineNode());
        return;
    }
    if (active == &perspectiveView) {
        const Core::Vector3 f = forwardOf(perspectiveView);
        setChannel(this, "Perspective Camera", "Perspective Camera Position X", p.x - distance * f.x);
        setChannel(this, "Perspective Camera", "Perspective Camera Position Y", p.y - distance * f.y);
        setChannel(this, "Perspective Camera", "Perspective Camera Position Z", p.z - distance * f.z);
        UpdateEngineNode(GetEngineNode());
        return;
    }
    if (!active)
        return;
    for (Node* camera : CollectCameras()) {
        if (camera->GetEngineNode() != active)
            continue;
        const bool hasDistance = camera->PropertyManager::FindProperty("Attributes", "Camera Distance") != nullptr;
        Core::Vector3 target = p;
        if (!hasDistance && active->IsKindOf(Scenegraph::Kind::kNode)) {
            const Core::Vector3 f = forwardOf(*static_cast<Scenegraph::Node*>(active));
            target = Core::Vector3{p.x - distance * f.x, p.y - distance * f.y, p.z - distance * f.z};
        }
        if (camera->PropertyManager::FindProperty("Transform", "Position X") &&
            camera->PropertyManager::FindProperty("Transform", "Position Y") &&
            camera->PropertyManager::FindProperty("Transform", "Position Z")) {
            setChannel(camera, "Transform", "Position X", target.x);
            setChannel(camera, "Transform", "Position Y", target.y);
            setChannel(camera, "Transform", "Position Z", target.z);
        }
        if (hasDistance)
            setChannel(camera, "Attributes", "Camera Distance", distance);
        camera->UpdateEngineNode(nullptr);
        return;
    }
}

void BaseRootNode::PushStateToEngineNode(FrameUpdate& update)
{
    if (EngineNode* engine = GetEngineNode()) {
        const double base = TimeBase();
        engine->startTime = m_time.GetStart() / base;
        engine->endTime = m_time.GetEnd() / base;
        engine->SetEnabled(m_visible);
    }
    Effect::PushStateToEngineNode(update);
}

void BaseRootNode::PrepareRender(RenderContext& context)
{
    if (Document::GetCurrent()) {
        // Documents keep no list of editing views: the one-view condition cannot hold.
        const bool placing =
            ViewportEditMode::mode == 3 ||
            (ViewportEditMode::mode == 4 && viewportInteraction && viewportInteraction->GetInteractionState() == 3);
        const bool singleView = false;
        ViewportEditMode::viewportEditFlag = placing && singleView;
    }
    if (rebuildPending || renderedFrames < kFramesAlwaysRebuilt) {
        RebuildGraph();
        rebuildPending = false;
    }
    const float* s = viewportCameraState;
    perspectiveView.SetChannelValue(Scenegraph::Node::kPositionX, s[0]);
    perspectiveView.SetChannelValue(Scenegraph::Node::kPositionY, s[1]);
    perspectiveView.SetChannelValue(Scenegraph::Node::kPositionZ, s[2]);
    perspectiveView.SetChannelValue(Scenegraph::Node::kRotationPitch, s[3]);
    perspectiveView.SetChannelValue(Scenegraph::Node::kRotationHeading, s[4]);
    perspectiveView.SetChannelValue(Scenegraph::Node::kRotationBank, s[5]);
    perspectiveView.SetCameraValue(Scenegraph::CameraNode::kZoomFactor, s[6]);
    struct Ortho {
        Scenegraph::CameraNode* camera;
        int32_t first;
    };
    for (const Ortho& o : {Ortho{&leftView, 7}, Ortho{&frontView, 11}, Ortho{&topView, 15}}) {
        o.camera->SetChannelValue(Scenegraph::Node::kPositionX, s[o.first]);
        o.camera->SetChannelValue(Scenegraph::Node::kPositionY, s[o.first + 1]);
        o.camera->SetChannelValue(Scenegraph::Node::kPositionZ, s[o.first + 2]);
        o.camera->SetCameraValue(Scenegraph::CameraNode::kZoomFactor, s[o.first + 3]);
    }
    orbitPivot.SetChannelValue(Scenegraph::Node::kPositionX, s[19]);
    orbitPivot.SetChannelValue(Scenegraph::Node::kPositionY, s[20]);
    orbitPivot.SetChannelValue(Scenegraph::Node::kPositionZ, s[21]);
    orbitPivot.SetChannelValue(Scenegraph::Node::kRotationPitch, s[22]);
    orbitPivot.SetChannelValue(Scenegraph::Node::kRotationHeading, s[23]);
    orbitView.SetChannelValue(Scenegraph::Node::kPositionZ, -s[24]);
    for (EngineNode* node : std::initializer_list<EngineNode*>{&perspectiveView, &leftView, &frontView, &topView,
                                                               &orbitView, &orbitPivot})
        node->frameActive = true;
    Effect::PrepareRender(context);
}

void BaseRootNode::RenderExtras(RenderContext& context)
{
    Scenegraph::Scene* scene = GetEngineScene();
    const bool hasRenderContext = GetRenderContext() != nullptr;
    if (scene && hasRenderContext) {
        Scenegraph::BaseCameraNode* active = scene->GetActiveCamera(GetRenderFrameTime());
        if (IsCamera(active))
            frameCamera = active;
        if (viewportInteraction)
            viewportInteraction->AfterRender();
    }
    Effect::RenderExtras(context);
    const double base = TimeBase();
    if (m_layer && hasRenderContext)
        m_layer->renderTime = base * static_cast<double>(GetRenderTimeValue());
    ++renderedFrames;
    lastRenderTime = context.localTime / base;
}

} // namespace Vellamorph::FXBase
