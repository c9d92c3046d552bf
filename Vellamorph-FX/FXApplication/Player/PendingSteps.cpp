// Minimal stand-ins for start-up and play steps that are not in the tree yet, so the player
// and its tests link meanwhile. pending.cmake compiles each part only while no real
// definition exists; they do no more than the shell needs to run a loop and fail cleanly.
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/SmoothedTimer.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"

#include <algorithm>

namespace Vellamorph {

#ifdef VM_PENDING_SMOOTHED_TIMER
Core::SmoothedTimer::SmoothedTimer() { history.fill(1.0 / 60.0); }
#endif

namespace FXApplication {

#ifdef VM_PENDING_DEVICE
bool Application::CreateRenderDevice(bool)
{
    if (renderDevice) {
        ReportError("Renderdevice already allocated.");
        return false;
    }
    ReportError("Unable to create renderdevice from plugin.");
    return false;
}

std::array<int32_t, 4> Application::GetViewportRect() const
{
    if (!renderDevice)
        return {0, 0, 0, 0};
    const int32_t w = renderDevice->GetSettings().width;
    const int32_t h = renderDevice->GetSettings().height;
    if (options.fixedViewport)
        return {0, 0, std::min(options.fixedViewportWidth, w), std::min(options.fixedViewportHeight, h)};
    // 16:9, the aspect of widescreen code 1 and of unknown codes.
    const int32_t e = w * 9 / 16;
    if (e > h) {
        const int32_t width = h * 16 / 9;
        return {(w - width) / 2, 0, (w - width) / 2 + width, h};
    }
    return {0, (h - e) / 2, w, (h - e) / 2 + e};
}
#endif

#ifdef VM_PENDING_DOCUMENTS
uint32_t Application::LoadDocument()
{
    VM_WARNING << "Application::LoadDocument: this build cannot load documents";
    return 0;
}

bool Application::UnloadDocuments()
{
    for (LoadedDocument* record : loadedDocuments)
        delete record;
    loadedDocuments.clear();
    if (renderDevice) {
        renderDevice->Close();
        renderDevice->RemoveListener(this);
        delete renderDevice;
        renderDevice = nullptr;
    }
    return true;
}

LoadedDocument* Application::FindLoadedDocument(uint32_t id) const
{
    for (LoadedDocument* record : loadedDocuments)
        if (record->id == id)
            return record;
    return nullptr;
}
#endif

#ifdef VM_PENDING_LOADED_DOCUMENT
LoadedDocument::LoadedDocument(Application* owner) : application(owner) {}

LoadedDocument::~LoadedDocument()
{
    scene = nullptr;
    delete document;
    document = nullptr;
}

bool LoadedDocument::Start() { return true; }

bool LoadedDocument::AdvanceTime()
{
    const int32_t timeBase = document ? document->GetTimeBase() : FXBase::Document::kFallbackTimeBase;
    const StartupOptions& options = application->GetOptions();
    double step = 0.0;
    if (options.automatedTesting)
        step = 1.0 / 30.0;
    if (options.forceFPS && options.forcedFPS > 0)
        step = 1.0 / static_cast<uint32_t>(options.forcedFPS);
    time += timeBase * step;
    delta = step;
    lastTime = time;
    return true;
}

bool LoadedDocument::SetNetworkTime(double seconds, double deltaSeconds)
{
    const int32_t timeBase = document ? document->GetTimeBase() : FXBase::Document::kFallbackTimeBase;
    lastTime = seconds;
    time = timeBase * seconds;
    delta = deltaSeconds;
    return true;
}

bool LoadedDocument::RenderFrame()
{
    if (document && document->settings.endBehavior == 2 && !application->GetOptions().looping && time >= end)
        finished = 1;
    if (document && document->exitRequested)
        finished = 1;
    ++frameCounter;
    return true;
}
#endif

} // namespace FXApplication
} // namespace Vellamorph
