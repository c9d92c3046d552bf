// The loading screen that shows while the device is made and the project loads, and the
// document loader's callbacks that drive it.
#include "Vellamorph-FX/FXApplication/ApplicationLoader.h"

#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/Renderer/BaseDrawContext.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/Renderer/BaseTexture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include <algorithm>

namespace Vellamorph::FXApplication {

namespace {

const uint8_t kLoaderImage[] = {
#include "Vellamorph-FX/FXApplication/LoaderImage.inc"
};
const uint8_t kLoaderImage2[] = {
#include "Vellamorph-FX/FXApplication/LoaderImage2.inc"
};

constexpr float kLoaderSourceSize = 1024.0f;
constexpr double kRedrawInterval = 0.1;   // at most ten drawings a second
constexpr float kLoadShare = 0.75f;       // resource loading fills three quarters of the bar
constexpr float kFadeRate = 0.6f;         // the end-of-load play-out runs 1 / 0.6 seconds
constexpr int32_t kHoldFrames = 4;        // frames of the progress scene's end without fading
// Without a queued message the loader waits this long for the window's first one: a
// window that never speaks must not stop start-up.
constexpr int32_t kFirstMessageWaitMs = 500;

// The progress scene's last tick, updated and rendered as one held frame.
void DrawProgressSceneEnd(FXBase::Scene& scene)
{
    const double t = double(float(scene.GetEnd() - 1));
    const double step = double(0.1f);
    FXBase::UpdateRecord update;
    update.localTime = update.documentTime = update.localTime2 = update.documentTime2 = t;
    update.frameStep = step;
    scene.Update(update);
    FXBase::RenderContext render;
    render.localTime = render.documentTime = render.localTime2 = render.documentTime2 = t;
    render.frameStep = step;
    render.playing = true;
    scene.Render(render);
}

} // namespace

LoaderLayout ComputeLoaderLayout(int32_t width, int32_t height, float progress)
{
    LoaderLayout layout;
    const int32_t side = std::min<int32_t>(width, 1024);
    const int32_t left = (width - side) / 2;
    const int32_t top = (height - side) / 2;
    layout.image = {float(left), float(top), float(left + side), float(top + side)};
    const int32_t x0 = width / 2 - 200;
    const int32_t y0 = height / 2 + 150;
    layout.barBack = {float(x0), float(y0), float(x0 + 400), float(y0 + 20)};
    layout.barProgress = {float(x0), float(y0), float(x0) + 400.0f * progress, float(y0 + 20)};
    return layout;
}

LoaderOverlay ChooseLoaderOverlay(double seconds, bool hasSecond)
{
    LoaderOverlay overlay;
    if (seconds < 5.0)
        return overlay;
    overlay.second = hasSecond;
    overlay.angle = float(-0.2 * (seconds - 5.0));
    return overlay;
}

const uint8_t* GetLoaderImageData(int32_t index, size_t& size)
{
    switch (index) {
    case 0: size = sizeof(kLoaderImage); return kLoaderImage;
    case 1: size = sizeof(kLoaderImage2); return kLoaderImage2;
    default: size = 0; return nullptr;
    }
}

Core::BaseTexture* CreateLoaderTexture(Core::BaseDrawContext& context, const uint8_t* png, size_t size)
{
    if (!png || size == 0)
        return nullptr;
    Core::MemStream stream;
    // Borrowed: the stream never writes or frees the bytes.
    stream.Attach(const_cast<uint8_t*>(png), size, 0);
    Core::PNGLoader loader;
    loader.swapRedBlue = false;
    if (!loader.Load(stream, nullptr, 0, 0, 0)) {
        VM_WARNING << "Loading screen: the loader image could not be decoded";
        return nullptr;
    }
    if (loader.channels != 4 || loader.bitsPerPixel != 32) {
        VM_WARNING << "Loading screen: the loader image is not 8-bit colour (" << loader.channels << " channels, "
                   << loader.bitsPerPixel << " bits)";
        return nullptr;
    }
    Core::BaseTexture* texture = context.CreateTexture(1, u"loader", loader.pixels, loader.width, loader.height, 32);
    if (texture)
        texture->AddRef();
    return texture;
}

bool Application::InitialiseLoader()
{
    if (!options.headless) {
        // The cursor stays as the window system shows it: there is no cursor control here yet.
        Platform::WindowMessage message;
        if (Platform::PollMessage(message) || Platform::WaitForMessage(message, kFirstMessageWaitMs)) {
            if (message.message == Platform::WM_QUIT) {
                // The main loop still has to see the request.
                Platform::PostQuit(int32_t(int64_t(message.wParam)));
            } else {
                Platform::DispatchMessageToWindow(message);
            }
        }
    }
    DrawLoadingProgress(0.0f);
    return true;
}

void Application::DrawLoadingProgress(float progress)
{
    if (!loadingScreenEnabled)
        return;
    if (!loaderTimer.IsRunning()) {
        loaderTimer.Start();
        loaderLastDrawn = 0.0;
    }
    TickLoaderStopwatch(loaderTimer);
    const double t = loaderTimer.GetElapsedSeconds();
    if (t - loaderLastDrawn < kRedrawInterval)
        return;
    loaderLastDrawn = t;

    Core::BaseRenderDevice* device = renderDevice;
    if (!device)
        return;
    bool opened = false;
    auto openFrame = [&]() {
        if (device->IsPassOpen())
            return true;
        opened = device->BeginFrame();
        return opened;
    };

    if (loadingResource) {
        if (openFrame()) {
            FXBase::Resource* shown =
                secondLoadingResource && progress > 0.6f ? secondLoadingResource : loadingResource;
            shown->ApplySpecial(nullptr);
        }
    } else {
        Core::BaseDrawContext* context = device->GetDrawContext();
        if (context && !loaderImage) {
            size_t size = 0;
            const uint8_t* png = GetLoaderImageData(0, size);
            loaderImage = CreateLoaderTexture(*context, png, size);
            if (!secondLoaderImage) {
                png = GetLoaderImageData(1, size);
                secondLoaderImage = CreateLoaderTexture(*context, png, size);
            }
        }
        if (!context || !loaderImage)
            return;
        if (openFrame()) {
            int32_t x = 0, y = 0, width = 0, height = 0;
            device->GetViewport(x, y, width, height);
            context->m_view.SetIdentity();
            if (device->GetHMD()) {
                // A headset shows the picture as an overlay in front of the viewer; this
                // build has no headset overlay to draw it into.
            } else {
                context->SetScreenTransform(x, y, width, height);
                context->SetScissorRect(x, y, x + width, y + height);
                const LoaderLayout layout = ComputeLoaderLayout(width, height, progress);
                const float imageMin[2] = {layout.image.left, layout.image.top};
                const float imageMax[2] = {layout.image.right, layout.image.bottom};
                const float sourceMin[2] = {0.0f, 0.0f};
                const float sourceMax[2] = {kLoaderSourceSize, kLoaderSourceSize};
                context->DrawTexturedRectInColourSpace(loaderImage, imageMin, imageMax, sourceMin, sourceMax,
                                                       Core::Colour(1.0f, 1.0f, 1.0f, 1.0f), 0,
                                                       device->workingColourSpace);
                const float backMin[2] = {layout.barBack.left, layout.barBack.top};
                const float backMax[2] = {layout.barBack.right, layout.barBack.bottom};
                context->FillRect(backMin, backMax, Core::Colour(0.1f, 0.1f, 0.1f, 1.0f), nullptr);
                const float doneMin[2] = {layout.barProgress.left, layout.barProgress.top};
                const float doneMax[2] = {layout.barProgress.right, layout.barProgress.bottom};
                context->FillRect(doneMin, doneMax, Core::Colour(0.2f, 0.2f, 0.2f, 1.0f), nullptr);
            }
        }
    }
    if (opened) {
        device->EndFrame();
        device->Present(1);
    }
}

void Application::OnLoadProgress(FXBase::Resource* /*resource*/, float fraction)
{
    DrawLoadingProgress(kLoadShare * fraction);
}

void Application::OnLoadFinished()
{
    FXBase::Document* document = FXBase::Document::GetCurrent();
    Core::BaseRenderDevice* device = renderDevice;
    if (!document || !device)
        return;
    FXBase::Scene* scene = document->progressScene;

    if (!document->settings.fadeLoader) {
        if (!scene)
            return;
        for (int32_t i = 0; i < kHoldFrames; ++i) {
            if (!device->BeginFrame())
                continue;
            DrawProgressSceneEnd(*scene);
            device->EndFrame();
            device->Present(1);
        }
        return;
    }

    Core::PerfTimer stopwatch;
    stopwatch.Start();
    float played = 0.0f;
    bool done = false;
    do {
        done = played >= 1.0f;
        if (device->BeginFrame()) {
            if (scene)
                DrawProgressSceneEnd(*scene);
            else if (loadingResource)
                loadingResource->ApplySpecial(nullptr);
            device->EndFrame();
            device->Present(1);
        }
        TickLoaderStopwatch(stopwatch);
        played = std::min(1.0f, played + kFadeRate * float(stopwatch.GetDeltaSeconds()));
    } while (!done);
}

void Application::ReleaseLoaderImages()
{
    Core::SafeRelease(loaderImage);
    Core::SafeRelease(secondLoaderImage);
}

} // namespace Vellamorph::FXApplication
