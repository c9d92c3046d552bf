#pragma once
// Doubles for the play-head, frame and document-load tests: a render device that records
// what the frame asks of it, an application whose device and options the test sets, a node
// that records the events it receives, and documents built in memory.
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXBase/Application/CommsManager.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentExposedProperties.h"
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"
#include "Vellamorph-FX/FXBase/Application/Events/StateEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"

#include <string>
#include <vector>

namespace Vellamorph::TestSupport {

class RecordingDevice : public Core::BaseRenderDevice {
public:
    void SetSize(int32_t width, int32_t height)
    {
        m_settings.width = width;
        m_settings.height = height;
    }

    bool BeginFrame() override
    {
        ++begun;
        calls.push_back("begin");
        return acceptFrames;
    }
    bool EndFrame() override
    {
        calls.push_back("end");
        return true;
    }
    bool Present(int32_t syncInterval) override
    {
        calls.push_back("present" + std::to_string(syncInterval));
        return true;
    }
    void Clear(uint32_t flags, const Core::Colour& colour, float depth, uint32_t stencil) override
    {
        calls.push_back("clear");
        clearFlags = flags;
        clearColour = colour;
        clearDepth = depth;
        clearStencil = stencil;
    }
    void ApplyVramBudget(int32_t megabytes) override { budgets.push_back(megabytes); }
    void SetProfilerEnabled(bool enabled) override { profiling = enabled; }
    bool IsProfilerEnabled() override { return profiling; }
    bool GetProfilerCapture(Core::ProfilerCapture& capture) override
    {
        ++profileCaptures;
        capture.frameNumber = 77;
        return true;
    }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        viewport[0] = x;
        viewport[1] = y;
        viewport[2] = width;
        viewport[3] = height;
    }
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override
    {
        x = viewport[0];
        y = viewport[1];
        width = viewport[2];
        height = viewport[3];
    }
    void CreateCaptureTextures(uint32_t width, uint32_t height, uint32_t format) override
    {
        calls.push_back("capture-create " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(format));
    }
    bool CaptureScreenCaptureData(int32_t, uint32_t) override
    {
        calls.push_back("capture");
        return true;
    }
    bool SaveScreenCapture(const std::u16string& fileName, int32_t, bool keepAlpha, int32_t value) override
    {
        savedPath = fileName;
        savedKeepAlpha = keepAlpha;
        savedValue = value;
        calls.push_back("save");
        return saveSucceeds;
    }
    void ReleaseCaptureTextures() override { calls.push_back("capture-release"); }
    void Close() override { calls.push_back("close"); }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    bool acceptFrames = true;
    bool saveSucceeds = true;
    bool profiling = false;
    int begun = 0;
    int profileCaptures = 0;
    std::vector<std::string> calls;
    std::vector<int32_t> budgets;
    uint32_t clearFlags = 0;
    Core::Colour clearColour{1.0f, 1.0f, 1.0f, 1.0f};
    float clearDepth = 0.0f;
    uint32_t clearStencil = 99;
    int32_t viewport[4] = {0, 0, 0, 0};
    std::u16string savedPath;
    bool savedKeepAlpha = false;
    int32_t savedValue = 0;
};

// The player with its device, options and settings open to the test. It does not own the
// device: tests keep theirs and take it back before the application goes.
class PlayerDouble : public FXApplication::Application {
public:
    ~PlayerDouble() override
    {
        for (FXApplication::LoadedDocument* record : loadedDocuments)
            delete record;
        loadedDocuments.clear();
        renderDevice = nullptr;
    }
    int ShowSetupDialog(FXApplication::StartupOptions&) override { return 1; }
    void ClientHook() override {}

    void SetDevice(Core::BaseRenderDevice* device) { renderDevice = device; }
    Core::BaseRenderDevice* TakeDevice()
    {
        Core::BaseRenderDevice* device = renderDevice;
        renderDevice = nullptr;
        return device;
    }
    void Add(FXApplication::LoadedDocument* record) { loadedDocuments.push_back(record); }
    FXApplication::ProjectSettings& Settings() { return settings; }
    uint32_t NextId() const { return nextDocumentId; }
    std::vector<float> loadingProgress;
};

struct ReceivedEvent {
    FXBase::EventType type;
    double time;
    int32_t state;
};

// Records the events it is handed, with their local time.
class EventNode : public FXBase::Node {
public:
    int32_t GetNodeKind() const override { return 0; }
    bool SaveXml(FXBase::SaveContext*) override { return true; }
    Scenegraph::BaseNode* GetEngineNode() override { return nullptr; }
    // The layer takes a node with an engine scene for its root; the scene is only ever
    // tested for presence.
    Scenegraph::Scene* GetEngineScene() override
    {
        return isRoot ? reinterpret_cast<Scenegraph::Scene*>(&rootMarker) : nullptr;
    }
    void HandleEvent(FXBase::Event* event) override
    {
        int32_t state = 0;
        if (event->GetType() == FXBase::EventType::State)
            state = static_cast<FXBase::StateEvent*>(event)->state;
        received.push_back({event->GetType(), event->time, state});
        FXBase::Node::HandleEvent(event);
    }
    void PrepareRender(FXBase::RenderContext& context) override
    {
        ++prepared;
        lastContext = context;
        FXBase::Node::PrepareRender(context);
    }
    int Count(FXBase::EventType type) const
    {
        int n = 0;
        for (const auto& e : received)
            n += e.type == type ? 1 : 0;
        return n;
    }
    const ReceivedEvent* Last(FXBase::EventType type) const
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }

    std::vector<ReceivedEvent> received;
    int prepared = 0;
    FXBase::RenderContext lastContext;
    bool isRoot = false;
    int rootMarker = 0;
};

// A layer spanning 0..end ticks with one event node; the scene keeps the layer.
inline FXBase::Layer* AddLayer(FXBase::Scene* scene, int32_t end, EventNode** nodeOut = nullptr)
{
    auto* layer = new FXBase::Layer();
    auto* segment = new FXBase::TimeSegment();
    segment->SetStart(0, true);
    segment->SetEnd(end, true);
    layer->time.AddSegment(segment);
    auto* node = new EventNode();
    auto* nodeSegment = new FXBase::TimeSegment();
    nodeSegment->SetStart(0, true);
    nodeSegment->SetEnd(end, true);
    node->m_time.AddSegment(nodeSegment);
    layer->AddNode(node);
    node->Release();
    if (nodeOut)
        *nodeOut = node;
    scene->AddLayer(layer);
    return layer;
}

// A document of the given scenes (one layer of the given end each); the record owns it.
inline FXBase::Document* MakeDocument(const std::vector<int32_t>& sceneEnds)
{
    auto* document = new FXBase::Document();
    document->Initialise();
    for (int32_t end : sceneEnds) {
        auto* scene = new FXBase::Scene();
        AddLayer(scene, end);
        document->AddScene(scene);
        scene->Release();
    }
    return document;
}

inline EventNode* FirstNode(FXBase::Scene* scene, uint32_t layer = 0)
{
    return static_cast<EventNode*>(scene->GetLayer(layer)->GetNode(0));
}

// A network-edit server that records what the frame sends.
class RecordingComms : public FXBase::CommsManager {
public:
    RecordingComms() { FXBase::CommsManager::SetInstance(this); }
    ~RecordingComms() override { FXBase::CommsManager::SetInstance(nullptr); }
    void BroadcastNodeUpdate(FXBase::Node*) override {}
    void BroadcastNodeState(FXBase::Node*) override {}
    bool IsProfilingRequested() override { return profilingRequested; }
    void SetProfileData(const Core::ProfilerCapture& capture) override { profiles.push_back(capture.frameNumber); }
    bool IsEditorAttached() override { return editorAttached; }
    void SendPlaybackState(uint32_t id, bool running, double time, double delta, bool restarted, bool runningChanged,
                           bool flag) override
    {
        states.push_back({id, running, time, delta, restarted, runningChanged, flag});
    }
    void SendRenderSlaveFrame(uint32_t frame, double seconds, double step) override
    {
        slaveFrames.push_back({frame, seconds, step});
    }

    struct State {
        uint32_t id;
        bool running;
        double time;
        double delta;
        bool restarted;
        bool runningChanged;
        bool flag;
    };
    struct SlaveFrame {
        uint32_t frame;
        double seconds;
        double step;
    };
    bool profilingRequested = false;
    bool editorAttached = false;
    std::vector<int32_t> profiles;
    std::vector<State> states;
    std::vector<SlaveFrame> slaveFrames;
};

} // namespace Vellamorph::TestSupport
