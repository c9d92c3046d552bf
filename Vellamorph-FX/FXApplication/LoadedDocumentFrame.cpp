#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXBase/Application/CommsManager.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentExposedProperties.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeLoopedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellamorph::FXApplication {

namespace {

constexpr uint32_t kSuspendAfterFrames = 100;
constexpr uint32_t kProfileEveryFrames = 20;
constexpr uint32_t kCaptureFormatRGBA8 = 28;

// The play head as the document's integer time: truncated, and held inside the range.
int32_t ToIntegerTicks(double ticks)
{
    if (!(ticks > double(INT32_MIN)))
        return INT32_MIN;
    if (ticks >= double(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(ticks);
}

} // namespace

bool LoadedDocument::RenderFrame()
{
    FXBase::Document::SetCurrent(document);

    framesSinceRendered = 0;
    suspended = 0;
    if (application) {
        for (LoadedDocument* record : application->GetLoadedDocuments()) {
            if (!record)
                continue;
            ++record->framesSinceRendered;
            if (record->framesSinceRendered > kSuspendAfterFrames && !record->suspended)
                record->Suspend();
        }
    }

    renderTimer.Start();
    const bool wasRunning = clock.IsRunning();
    bool restarted = false;
    Core::BaseRenderDevice* device = application ? application->GetRenderDevice() : nullptr;
    FXBase::CommsManager* comms = FXBase::CommsManager::GetInstance();

    // The layer the exposed layer property picks plays alone.
    selectedLayer = -1;
    if (document && scene) {
        for (FXBase::Document::BaseExposedProperty* entry : document->exposedProperties) {
            if (!entry || entry->GetKind() != 1)
                continue;
            const int32_t count = static_cast<int32_t>(scene->GetNumLayers());
            for (int32_t l = 0; l < count; ++l)
                if (FXBase::Layer* layer = scene->GetLayer(uint32_t(l)))
                    layer->SetSolo(false);
            const int32_t value = static_cast<FXBase::Document::ExposedLayerProperty*>(entry)->layerIndex;
            const int32_t k = std::min(count - 1, std::max(value, 0));
            if (k >= 0) {
                if (FXBase::Layer* layer = scene->GetLayer(uint32_t(k)))
                    layer->SetSolo(true);
                selectedLayer = k;
            }
        }
    }

    if (device)
        device->SetProfilerEnabled(comms && comms->IsProfilingRequested());
    if (document) {
        document->currentTime = ToIntegerTicks(time);
        document->SetPaused(!clock.IsRunning());
        if (device)
            device->SetWorkingColourSpace(document->settings.workingColourSpace);
    }

    if (device && device->BeginFrame()) {
        FXBase::UpdateRecord update;
        update.localTime = update.documentTime = update.localTime2 = update.documentTime2 = time;
        update.frameStep = delta;
        if (scene)
            scene->Update(update);

        FXBase::RenderContext render;
        render.localTime = render.documentTime = render.localTime2 = render.documentTime2 = update.documentTime;
        render.frameStep = delta;
        render.playing = clock.IsRunning();
        if (document && document->renderLink.state == FXBase::RenderLink::kStateRunning) {
            const FXBase::RenderLink::FrameSettings& link = document->renderLink.frameSettings;
            render.linkActive = true;
            render.linkEnabled = link.enabled;
            std::copy(std::begin(link.values), std::end(link.values), std::begin(render.frameSettings));
            render.frameFraction = link.fraction;
        }
        if (scene)
            scene->Render(render);

        if (document)
            device->ApplyVramBudget(document->settings.vramBudget);
        device->EndFrame();

        if (device->IsProfilerEnabled() && comms && frameCounter % kProfileEveryFrames == 0) {
            Core::ProfilerCapture capture;
            if (device->GetProfilerCapture(capture))
                comms->SetProfileData(capture);
        }
    }

    renderTimer.Tick();
    const double renderSeconds = renderTimer.GetDeltaSeconds();
    if (document) {
        document->currentTimeFloat = static_cast<float>(time);
        document->lastRenderTime = static_cast<float>(renderSeconds);
    }

    // End of play.
    if (LoopsAtEnd()) {
        const double last = end - 1.0;
        if (time > last) {
            // A scene shorter than two ticks has no span to wrap within.
            time = last > 0.0 ? std::fmod(time - 1.0, last) + 1.0 : 0.0;
            if (time < 0.0)
                time = 0.0;
            FXBase::TimeLoopedEvent looped;
            SendToScene(looped, time);
        }
    } else if (document && document->settings.endBehavior == 2 && time >= end) {
        finished = 1;
    }
    if (document && document->exitRequested)
        finished = 1;

    framesSinceRendered = 0;
    suspended = 0;

    if (application) {
        const StartupOptions& opts = application->GetOptions();
        if (opts.automatedTesting && int64_t(frameCounter) == int64_t(opts.automatedTestingValue)) {
            SaveAutomatedTestingFrame();
            finished = 1;
        }
    }
    ++frameCounter;

    // A script asked to jump.
    if (document && document->jumpRequested) {
        FXBase::Document* current = FXBase::Document::GetCurrent();
        const int32_t timeBase = current ? current->GetTimeBase() : FXBase::Document::kFallbackTimeBase;
        const int32_t target = document->jumpTime;
        document->jumpRequested = false;
        document->jumpTime = 0;
        SetNetworkTime(double(target) / double(timeBase), 0.0);
        FXBase::TimeEvent jumped;
        SendToScene(jumped, time);
        if (target == 0) {
            ResetScenes();
            restarted = true;
        }
    }

    if (comms && comms->IsEditorAttached()) {
        const bool running = clock.IsRunning();
        comms->SendPlaybackState(id, running, time, delta, restarted, running != wasRunning, false);
        editorSynced = 1;
    }

    if (document)
        document->ReloadQueuedResources();
    return true;
}

void LoadedDocument::SaveAutomatedTestingFrame()
{
    Core::BaseRenderDevice* device = application->GetRenderDevice();
    const StartupOptions& opts = application->GetOptions();
    if (!device) {
        VM_WARNING << "LoadedDocument.RenderFrame: no render device to capture the automated-testing frame";
        captureFailed = 1;
        return;
    }
    std::u16string drive, directory, name, extension;
    Core::SplitPathW(opts.projectPath, drive, directory, name, extension);
    // An empty folder would put the picture at the root of the file system.
    if (opts.automatedTestingFolder.empty() || name.empty()) {
        VM_WARNING << "LoadedDocument.RenderFrame: no automated-testing folder or project name to save the frame as";
        captureFailed = 1;
        return;
    }
    const std::u16string path = opts.automatedTestingFolder + u"\\" + name + u".png";

    int32_t x = 0, y = 0, width = 0, height = 0;
    device->GetViewport(x, y, width, height);
    bool saved = false;
    if (width > 0 && height > 0) {
        device->CreateCaptureTextures(uint32_t(width), uint32_t(height), kCaptureFormatRGBA8);
        saved = device->CaptureScreenCaptureData(device->outputColourSpace, 0) &&
                device->SaveScreenCapture(path, 0, true, 3);
        device->ReleaseCaptureTextures();
    }
    if (!saved) {
        VM_WARNING << "LoadedDocument.RenderFrame: unable to save the automated-testing frame to "
                   << Core::WideToUtf8(path);
        captureFailed = 1;
    }
}

} // namespace Vellamorph::FXApplication
