#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ResetStateEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeLoopedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceId.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellamorph::FXApplication {

namespace {

constexpr float kStartLoadingProgress = 0.8125f;  // 0.75 + 1 x 0.25 x 0.25
constexpr int kStartPresentFrames = 8;
constexpr int kClockPrimingUpdates = 200;

void SendOutOfRange(FXBase::Node* node)
{
    FXBase::OutOfRangeEvent event;
    event.SetTime(-1.0);
    node->HandleEvent(&event);
}

// Prepares a node and its sub-nodes once with default render parameters at time 0, so that
// the first played frame does not pay for it.
void WarmUp(FXBase::Node* node, std::vector<FXBase::Node*>& chain)
{
    if (!node || std::find(chain.begin(), chain.end(), node) != chain.end())
        return;
    chain.push_back(node);
    FXBase::RenderContext context;
    node->PrepareRender(context);
    for (FXBase::Node* sub : node->m_subNodes)
        WarmUp(sub, chain);
    chain.pop_back();
}

// Warms up every node of a visible layer and resets their engine nodes, then keeps the
// caches within the project's budget.
void WarmUpLayer(FXBase::Layer* layer, FXBase::Document* document, Core::BaseRenderDevice* device)
{
    std::vector<FXBase::Node*> nodes;
    layer->CollectNodes(nodes);
    for (FXBase::Node* node : nodes) {
        std::vector<FXBase::Node*> chain;
        WarmUp(node, chain);
        SendOutOfRange(node);
    }
    device->ApplyVramBudget(document->settings.vramBudget);
}

} // namespace

LoadedDocument::LoadedDocument(Application* owner) : application(owner) {}

LoadedDocument::~LoadedDocument()
{
    scene = nullptr;
    if (document) {
        FXBase::Document::SetCurrent(document);
        for (ExposedTexture* entry : exposedImages) {
            if (!entry || !entry->resource)
                continue;
            FXBase::RemapResourceId remap(entry->resource, nullptr, true);
            document->Accept(&remap);
            if (document->resourceManager)
                document->resourceManager->DeleteResource(entry->resource);
        }
    }
    for (std::vector<ExposedTexture*>* list : {&exposedImages, &freeImages, &exposedBuffers, &freeBuffers}) {
        for (ExposedTexture* entry : *list) {
            if (entry && entry->resource)
                entry->resource->Release();
            delete entry;
        }
        list->clear();
    }
    if (document) {
        FXBase::Document::SetCurrent(document);
        while (document->GetNumScenes() > 0)
            document->RemoveScene(document->scenes.back());
        if (document->resourceManager)
            document->resourceManager->Clear();
        delete document;
    }
    document = nullptr;
}

bool LoadedDocument::Start()
{
    FXBase::Document::SetCurrent(document);
    Core::BaseRenderDevice* device = application ? application->GetRenderDevice() : nullptr;
    if (document && device && device->BeginFrame()) {
        for (uint32_t s = 0; s < document->GetNumScenes(); ++s) {
            FXBase::Scene* each = document->GetScene(s);
            for (uint32_t l = 0; each && l < each->GetNumLayers(); ++l) {
                FXBase::Layer* layer = each->GetLayer(l);
                if (!layer)
                    continue;
                layer->RebuildHierarchy(true, true);
                if (FXBase::Node* root = layer->GetRootNode(); root && layer->visible)
                    root->BuildEngineHierarchy();
            }
        }
        for (uint32_t s = 0; s < document->GetNumScenes(); ++s) {
            FXBase::Scene* each = document->GetScene(s);
            if (!each)
                continue;
            for (uint32_t l = 0; l < each->GetNumLayers(); ++l) {
                FXBase::Layer* layer = each->GetLayer(l);
                if (!layer || !layer->visible)
                    continue;
                FXBase::UpdateRecord atStart;
                layer->Update(atStart);
                WarmUpLayer(layer, document, device);
            }
            FXBase::RenderContext context;
            each->Render(context);
            for (uint32_t l = 0; l < each->GetNumLayers(); ++l) {
                FXBase::Layer* layer = each->GetLayer(l);
                if (layer && layer->visible)
                    WarmUpLayer(layer, document, device);
            }
        }
        application->DrawLoadingProgress(kStartLoadingProgress);
        const Core::Colour black(0.0f, 0.0f, 0.0f, 0.0f);
        device->Clear(1, black, 1.0f, 0);
        device->EndFrame();
        for (int i = 0; i < kStartPresentFrames; ++i) {
            if (device->BeginFrame()) {
                device->Clear(1, black, 1.0f, 0);
                device->EndFrame();
            }
            device->Present(1);
        }
        device->ApplyVramBudget(document->settings.vramBudget);
    }
    clock.Start(false);
    for (int i = 0; i < kClockPrimingUpdates; ++i)
        clock.Update();
    return true;
}

double LoadedDocument::GetPlayEnd() const
{
    double e = end;
    if (document && document->settings.selectLayersSeparately && scene) {
        for (uint32_t l = 0; l < scene->GetNumLayers(); ++l) {
            FXBase::Layer* layer = scene->GetLayer(l);
            if (layer && layer->solo && layer->visible)
                e = std::min(e, double(layer->time.GetEnd()));
        }
    }
    return e;
}

bool LoadedDocument::LoopsAtEnd() const
{
    return (document && document->settings.endBehavior == 1) || (application && application->GetOptions().looping);
}

bool LoadedDocument::HandlesEnd() const
{
    return (document && document->settings.endBehavior != 2) || (application && application->GetOptions().looping);
}

void LoadedDocument::SendToScene(FXBase::Event& event, double ticks)
{
    if (!scene)
        return;
    event.SetTime(ticks);
    scene->SendEvent(&event);
}

bool LoadedDocument::AdvanceTime()
{
    FXBase::Document::SetCurrent(document);
    const int32_t timeBase = document ? document->GetTimeBase() : FXBase::Document::kFallbackTimeBase;
    clock.Update();

    double step = clock.IsRunning() ? clock.GetDelta() : 0.0;
    step *= speed;
    if (application) {
        const StartupOptions& opts = application->GetOptions();
        if (opts.automatedTesting)
            step = 1.0 / 30.0;
        // A forced rate of 0 would divide by zero: it forces nothing.
        if (opts.forceFPS && static_cast<uint32_t>(opts.forcedFPS) != 0)
            step = 1.0 / double(static_cast<uint32_t>(opts.forcedFPS));
    }
    if (clock.IsRunning() && !(document && document->paused))
        time += double(timeBase) * step;
    delta = step;

    if (HandlesEnd()) {
        const double limit = std::max(GetPlayEnd(), 1.0) - 0.01;
        if (time > limit) {
            time = std::max(time - limit, 0.0);
            if (LoopsAtEnd()) {
                FXBase::TimeLoopedEvent looped;
                SendToScene(looped, time);
            } else {
                ResetScenes();
            }
        }
    }
    lastTime = time;
    return true;
}

bool LoadedDocument::SetNetworkTime(double seconds, double deltaSeconds)
{
    FXBase::Document::SetCurrent(document);
    const int32_t timeBase = document ? document->GetTimeBase() : FXBase::Document::kFallbackTimeBase;
    time = seconds;
    delta = deltaSeconds;
    if (HandlesEnd()) {
        const double tick = 1.0 / double(timeBase);
        const double period = std::max(tick * GetPlayEnd(), 2.0 * tick);
        const double limit = period - tick;
        const double wrapsNow = std::trunc(seconds / period);
        const double wrapsBefore = std::trunc(lastTime / period);
        if (seconds > limit) {
            time = std::fmod(seconds, period);
            if (time > limit)
                time = limit;
            if (time < 0.0)
                time = 0.0;
            if (wrapsNow > wrapsBefore) {
                if (LoopsAtEnd()) {
                    FXBase::TimeLoopedEvent looped;
                    SendToScene(looped, double(timeBase) * time);
                } else {
                    ResetScenes();
                }
            }
        }
    }
    lastTime = seconds;
    time = double(timeBase) * time;
    if (deltaSeconds < 0.0001 && seconds < 0.001) {
        FXBase::TimeEvent jumped;
        SendToScene(jumped, time);
    }
    return true;
}

void LoadedDocument::ResetScenes()
{
    if (!document)
        return;
    for (uint32_t s = 0; s < document->GetNumScenes(); ++s) {
        if (FXBase::Scene* each = document->GetScene(s)) {
            FXBase::ResetStateEvent reset;
            reset.SetTime(0.0);
            reset.playing = false;
            each->SendEvent(&reset);
        }
    }
}

void LoadedDocument::Suspend()
{
    if (document) {
        for (uint32_t s = 0; s < document->GetNumScenes(); ++s) {
            FXBase::Scene* each = document->GetScene(s);
            for (uint32_t l = 0; each && l < each->GetNumLayers(); ++l) {
                FXBase::Layer* layer = each->GetLayer(l);
                if (!layer || !layer->GetRootNode())
                    continue;
                std::vector<FXBase::Node*> nodes;
                layer->CollectNodes(nodes);
                for (FXBase::Node* node : nodes)
                    SendOutOfRange(node);
            }
        }
    }
    suspended = 1;
}

} // namespace Vellamorph::FXApplication
