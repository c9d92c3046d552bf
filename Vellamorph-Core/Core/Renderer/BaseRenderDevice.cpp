#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"

#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Window.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace Vellamorph::Core {

BaseRenderDevice* BaseRenderDevice::m_instance = nullptr;

int32_t GetAOVFormat(int32_t aovId)
{
    switch (aovId) {
    case 1:
        return 9;
    case 2:
    case 3:
    case 8:
        return 0;
    case 4:
    case 5:
    case 6:
    case 7:
    case 1024:
        return 7;
    default:
        return 6;
    }
}

BaseRenderDevice::BaseRenderDevice() { m_instance = this; }

BaseRenderDevice::~BaseRenderDevice()
{
    m_captureBuffer.reset();
    // A newer device owns the instance pointer: leave it to that one.
    if (m_instance == this)
        m_instance = nullptr;
    else
        VM_ASSERT_FAILED("m_instance == this");
    // Windows not given back through Close would otherwise never be released.
    ReleaseWindows();
}

int32_t BaseRenderDevice::GetAOVCount() const { return std::popcount(aovMask); }

int32_t BaseRenderDevice::GetAOVId(int32_t n) const
{
    if (n < 0)
        return -1;
    int32_t seen = 0;
    for (int32_t bit = 0; bit < 32; ++bit) {
        if (aovMask & (1u << bit)) {
            if (seen == n)
                return bit;
            ++seen;
        }
    }
    return -1;
}

void BaseRenderDevice::SetRenderInfoText(const std::string& text)
{
    if (&text != &m_renderInfoText)
        m_renderInfoText = text;
}

void BaseRenderDevice::SetViewportRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const auto extent = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t(to) - from, 0, INT32_MAX));
    };
    SetViewport(std::max(left, 0), std::max(top, 0), extent(left, right), extent(top, bottom));
}

void BaseRenderDevice::SetAspectViewport()
{
    const int64_t w = m_settings.width;
    const int64_t h = m_settings.height;
    int64_t a = 16, b = 9;
    switch (m_settings.aspectRatioMode) {
    case 0: a = 16; b = 12; break;
    case 2: a = 16; b = 8; break;
    case 3: a = 16; b = 6; break;
    case 4: a = 16; b = 4; break;
    case 5: a = 32; b = 9; break;
    case 6: a = 9; b = 16; break;
    case 7: a = 9; b = 32; break;
    case 8: a = 32; b = 8; break;
    case 9: a = 8; b = 16; break;
    case 10: a = 8; b = 32; break;
    case 11: a = 1; b = 1; break;
    case 12: a = w; b = h; break;
    default: break;
    }
    // A zero-sized setting has no ratio to fit: cover it whole.
    if (a <= 0 || b <= 0) {
        SetViewport(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
        return;
    }
    const int64_t fittedHeight = w * b / a;
    if (h < fittedHeight) {
        const int64_t fittedWidth = h * a / b;
        SetViewport(static_cast<int32_t>((w - fittedWidth) / 2), 0, static_cast<int32_t>(fittedWidth),
                    static_cast<int32_t>(h));
    } else {
        SetViewport(0, static_cast<int32_t>((h - fittedHeight) / 2), static_cast<int32_t>(w),
                    static_cast<int32_t>(fittedHeight));
    }
}

bool BaseRenderDevice::AddListener(RenderDeviceListener* listener)
{
    if (!listener) {
        VM_ASSERT_FAILED("listener != 0") << "invalid listener ptr";
        return false;
    }
    m_listeners.insert(listener);
    return true;
}

bool BaseRenderDevice::RemoveListener(RenderDeviceListener* listener) { return m_listeners.erase(listener) > 0; }

namespace {
// Calls every listener; one that leaves (or is destroyed) while others are called is skipped.
template <class Call>
bool NotifyAll(const std::set<RenderDeviceListener*>& listeners, Call call)
{
    const std::vector<RenderDeviceListener*> snapshot(listeners.begin(), listeners.end());
    for (RenderDeviceListener* listener : snapshot)
        if (listeners.count(listener) && !call(listener))
            return false;
    return true;
}
} // namespace

bool BaseRenderDevice::OnLostDevice()
{
    VM_MESSAGE << "lost renderdevice";
    return NotifyAll(m_listeners, [](RenderDeviceListener* l) { return l->OnLostDevice(); });
}

bool BaseRenderDevice::OnResetDevice()
{
    return NotifyAll(m_listeners, [](RenderDeviceListener* l) { return l->OnResetDevice(); });
}

bool BaseRenderDevice::Reset(uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
bool BaseRenderDevice::CreateFromDevice(void*, void*) { return false; }

bool BaseRenderDevice::Create(const RenderDeviceSettings& settings, const Array<Window*>& windows)
{
    // A null entry could not be kept either: refuse the list as a whole.
    const bool anyNull = std::find(windows.begin(), windows.end(), nullptr) != windows.end();
    if (windows.Count() == 0 || anyNull) {
        VM_ASSERT_FAILED("windows.size()") << "invalid window";
        return false;
    }
    m_settings = settings;
    // Take the new references before dropping the old ones: a window given again must not
    // die in between.
    Array<Window*> kept;
    for (Window* window : windows) {
        window->AddRef();
        kept.PushBack(window);
    }
    ReleaseWindows();
    m_windows = std::move(kept);
    if (m_settings.fullscreen)
        for (Window* window : m_windows)
            window->SetFullscreen(true);
    return true;
}

void BaseRenderDevice::ReleaseWindows()
{
    for (Window* window : m_windows)
        window->Release();
    m_windows.Clear();
}

bool BaseRenderDevice::SetExternalOutput(BaseRenderTarget*, BaseTexture*) { return false; }
void BaseRenderDevice::BeginExternalOutput() {}
void BaseRenderDevice::EndExternalOutput() {}

void BaseRenderDevice::Close()
{
    VM_MESSAGE << "BaseRenderDevice.Close";
    ReleaseWindows();
}

bool BaseRenderDevice::ToggleFullscreen() { return true; }
bool BaseRenderDevice::BeginFrame() { return true; }
bool BaseRenderDevice::EndFrame() { return true; }
bool BaseRenderDevice::Present(int32_t) { return true; }

bool BaseRenderDevice::PresentFeeds(OutputFeedManager*, int32_t syncInterval)
{
    VM_WARNING << "No implementation of PresentFeeds() - falling back to Present()";
    return Present(syncInterval);
}

bool BaseRenderDevice::PresentSwapChains(int32_t) { return true; }
void BaseRenderDevice::PurgeRenderTargetCache() {}
void BaseRenderDevice::TrimRenderTargetCache(int32_t) {}
void BaseRenderDevice::DrawStatistics() {}
void BaseRenderDevice::UpdateFrameTimings() {}
void BaseRenderDevice::CreateCaptureTextures(uint32_t, uint32_t, uint32_t) {}
bool BaseRenderDevice::CaptureScreenCaptureData(int32_t, uint32_t) { return false; }
bool BaseRenderDevice::CompressOutputDXT() { return false; }
void BaseRenderDevice::ReleaseCaptureTextures() {}
bool BaseRenderDevice::SaveScreenCapture(const std::u16string&, int32_t, bool, int32_t) { return false; }
int32_t BaseRenderDevice::CaptureThumbnail(const std::u16string&, uint32_t, uint32_t, const void*) { return 0; }
void BaseRenderDevice::SetViewport(int32_t, int32_t, int32_t, int32_t) {}

void BaseRenderDevice::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    x = 0;
    y = 0;
    width = m_settings.width;
    height = m_settings.height;
}

bool BaseRenderDevice::EnumerateAdapters(Array<RenderAdapterInfo>&, bool, bool) { return false; }
bool BaseRenderDevice::CreateKinect1Handler() { return false; }
bool BaseRenderDevice::ReleaseKinect1Handler() { return false; }
bool BaseRenderDevice::CreateKinect2Handler() { return false; }
bool BaseRenderDevice::ReleaseKinect2Handler() { return false; }
bool BaseRenderDevice::CreateKinect4Handler() { return false; }
bool BaseRenderDevice::ReleaseKinect4Handler() { return false; }
bool BaseRenderDevice::CreateNDIHandler() { return false; }
bool BaseRenderDevice::ReleaseNDIHandler() { return false; }
double BaseRenderDevice::GetFramesPerSecond() { return 0.0; }
int32_t BaseRenderDevice::GetDeviceKind() { return 0; }
void BaseRenderDevice::ProcessCaptureFrame(CaptureFrameRequest*) {}
VellamorphVideo::DirectShowHandler* BaseRenderDevice::GetDirectShowHandler() { return nullptr; }
VellamorphVideo::MediaFoundationHandler* BaseRenderDevice::GetMediaFoundationHandler() { return nullptr; }
VellamorphVideo::DirectShowHandler* BaseRenderDevice::CreateDirectShowHandler() { return nullptr; }
VellamorphVideo::MediaFoundationHandler* BaseRenderDevice::CreateMediaFoundationHandler() { return nullptr; }
void BaseRenderDevice::ReleaseDirectShowHandler() {}
void BaseRenderDevice::ReleaseMediaFoundationHandler() {}
bool BaseRenderDevice::CaptureWindowImage(Platform::WindowHandle) { return false; }
BaseRenderSlaveWorkloadManager* BaseRenderDevice::GetRenderSlaveWorkloadManager() { return nullptr; }
void BaseRenderDevice::ResizeOffscreenTargets(uint32_t, uint32_t) {}
double BaseRenderDevice::GetAverageFrameTime() { return 0.0; }
uint64_t BaseRenderDevice::GetVideoMemoryUsage() { return 0; }
uint64_t BaseRenderDevice::GetResourceMemoryUsage(int32_t) { return 0; }
uint64_t BaseRenderDevice::GetVideoMemoryBudget() { return 0; }
uint64_t BaseRenderDevice::GetLocalVideoMemoryBudget() { return 0; }
uint64_t BaseRenderDevice::GetNonLocalVideoMemoryBudget() { return 0; }
BaseSwapChain* BaseRenderDevice::CreateSwapChain(Window*) { return nullptr; }
void BaseRenderDevice::ReleaseSwapChain(BaseSwapChain*) {}
bool BaseRenderDevice::BeginSwapChain(BaseSwapChain*) { return false; }
void BaseRenderDevice::ClearCurrentTarget(const Colour&) {}
void BaseRenderDevice::EndSwapChain(BaseSwapChain*) {}
BaseDrawContext* BaseRenderDevice::GetDrawContext() { return nullptr; }
BaseRenderReadbackHandler* BaseRenderDevice::CreateRenderReadbackHandler() { return nullptr; }
int32_t BaseRenderDevice::CreateHMD(int32_t) { return 3; }
bool BaseRenderDevice::ReleaseHMD() { return false; }
BaseHMD* BaseRenderDevice::GetHMD() { return nullptr; }
bool BaseRenderDevice::GetProfilerCapture(ProfilerCapture&) { return false; }
void BaseRenderDevice::SetProfilerEnabled(bool) {}
bool BaseRenderDevice::IsProfilerEnabled() { return false; }
void BaseRenderDevice::SetProfilerScopeResolve(bool) {}
bool BaseRenderDevice::IsProfilerScopeResolve() { return false; }
void BaseRenderDevice::SetCaptureRecord(bool, bool) {}
bool BaseRenderDevice::IsCaptureRecordEnabled() { return false; }
bool BaseRenderDevice::IsCaptureRecordActive() { return false; }
NDIHandler* BaseRenderDevice::GetNDIHandler() { return nullptr; }
BaseVRUserInterface* BaseRenderDevice::GetVRUserInterface() { return nullptr; }
PerceptionNeuronManager* BaseRenderDevice::GetPerceptionNeuronManager() { return nullptr; }
XsensManager* BaseRenderDevice::GetXsensManager() { return nullptr; }
EnlivenManager* BaseRenderDevice::GetEnlivenManager() { return nullptr; }
BlacktraxManager* BaseRenderDevice::GetBlacktraxManager() { return nullptr; }
GeolocationManager* BaseRenderDevice::GetGeolocationManager() { return nullptr; }
bool BaseRenderDevice::IsDeviceLost() { return false; }
void BaseRenderDevice::ReleaseDeviceObjects() {}
Benchmark* BaseRenderDevice::GetBenchmark() { return nullptr; }

void BaseRenderDevice::Clear(uint32_t flags, const Colour& colour, float /*depth*/, uint32_t /*stencil*/)
{
    if (flags & 1u)
        ClearCurrentTarget(colour);
}

void BaseRenderDevice::ApplyVramBudget(int32_t megabytes)
{
    if (megabytes >= 0)
        TrimRenderTargetCache(megabytes);
}

} // namespace Vellamorph::Core
