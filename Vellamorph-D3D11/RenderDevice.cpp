#include "Vellamorph-D3D11/RenderDevice.h"

#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Query.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/DisplayDriverVersion.h"
#include "Vellamorph-D3D11/GPUTimer.h"
#include "Vellamorph-D3D11/NCAMHandler.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Vellamorph::D3D11 {

RenderDevice* RenderDevice::s_instance = nullptr;

namespace {

constexpr const char* kWarpAdapterName = "Microsoft WARP Driver";
constexpr uint32_t kFormatR8G8B8A8Unorm = 28;
constexpr uint32_t kFormatR16G16B16A16Float = 10;
constexpr uint32_t kUsageRenderTargetOutput = 0x20;

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

bool HasVendorWord(const std::string& lowered)
{
    static const char* const kWords[] = {"nvidia", "geforce", "quadro", "radeon", "firepro", "amd"};
    for (const char* word : kWords)
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

uint32_t ClampOutputSize(int32_t value) { return static_cast<uint32_t>(std::clamp(value, 4, 16384)); }

} // namespace

const char* GetDXGIErrorName(Platform::Result result)
{
    switch (static_cast<uint32_t>(result)) {
    case 0x887A0001u:
        return "DXGI_ERROR_INVALID_CALL";
    case 0x887A0005u:
        return "DXGI_ERROR_DEVICE_REMOVED";
    case 0x887A0006u:
        return "DXGI_ERROR_DEVICE_HUNG";
    case 0x887A0007u:
        return "DXGI_ERROR_DEVICE_RESET";
    case 0x887A0020u:
        return "DXGI_ERROR_DRIVER_INTERNAL_ERROR";
    default:
        return "Unknown";
    }
}

RenderDevice::RenderDevice()
{
    if (s_instance)
        VM_ASSERT_FAILED("g_renderDevice == 0") << "renderdevice instance allready created";
    s_instance = this;
}

RenderDevice::~RenderDevice()
{
    VM_MESSAGE << "RenderDevice::Destructor";
    RenderDevice::ReleaseDeviceObjects();
    // The host's target is ours to release too; held on, it would be reported as a leak.
    Core::SafeRelease(m_externalTarget);
    if (!m_listeners.empty()) {
        VM_WARNING << "Not all render device listeners were removed.";
        VM_ASSERT_FAILED("m_listeners.size() == 0") << "not all listeners removed (possible memleak)";
    }
    RenderDevice::Close();
    if (s_instance == this)
        s_instance = nullptr;
    Core::SafeRelease(m_factory);
}

void RenderDevice::ReportAbsent(const char* service)
{
    // Once per device: the managers are asked for every frame.
    if (m_reportedAbsent.insert(service).second)
        VM_WARNING << service << " is not available on this platform.";
}

bool RenderDevice::ChooseAdapter(Platform::Adapter** chosen, uint32_t* chosenIndex, std::string* chosenName)
{
    struct Noted {
        Platform::Adapter* adapter = nullptr;
        uint32_t index = 0;
        std::string name;
        void Take(Platform::Adapter* a, uint32_t i, const std::string& n)
        {
            a->AddRef();
            Core::SafeRelease(adapter);
            adapter = a;
            index = i;
            name = n;
        }
    };
    Noted first, requested, vendor;
    const std::string& wanted = m_settings.adapterName;

    for (uint32_t i = 0;; ++i) {
        Platform::Adapter* adapter = nullptr;
        const Platform::Result r = m_factory->EnumAdapters(i, &adapter);
        if (Platform::Failed(r) || !adapter)
            break;
        const std::string description = DescriptionToUtf8(adapter->GetDesc().description);
        const std::string name = description + " (" + std::to_string(i) + ")";
        const std::string lowered = AsciiLower(name);
        uint32_t level = Platform::FeatureLevel::Level_9_1;
        const bool usable = AsciiLower(description) != "microsoft basic render driver" &&
                            Platform::Succeeded(adapter->ProbeFeatureLevel(&level)) &&
                            level >= Platform::FeatureLevel::Level_11_0;
        if (usable) {
            VM_MESSAGE << "Found adapter: " << lowered;
            if (!first.adapter)
                first.Take(adapter, i, name);
            if (!wanted.empty() && EqualsIgnoringCase(wanted, name))
                requested.Take(adapter, i, name);
            if (!vendor.adapter && HasVendorWord(lowered))
                vendor.Take(adapter, i, name);
        }
        adapter->Release();
    }

    Noted* choice = requested.adapter ? &requested : vendor.adapter ? &vendor : first.adapter ? &first : nullptr;
    if (choice) {
        *chosen = choice->adapter;
        *chosenIndex = choice->index;
        *chosenName = choice->name;
        choice->adapter = nullptr;  // the caller's reference now
    }
    Core::SafeRelease(first.adapter);
    Core::SafeRelease(requested.adapter);
    Core::SafeRelease(vendor.adapter);
    return choice != nullptr;
}

bool RenderDevice::Create(const Core::RenderDeviceSettings& settings, const Core::Array<Core::Window*>& windows)
{
    m_adapterName.clear();
    m_driverVersion.clear();
    if (windows.Count() == 0)
        VM_MESSAGE << "RenderDevice::Create: no windows supplied - assuming headless output.";

    if (!m_factory) {
        if (Platform::Failed(Platform::Factory::Create(false, &m_factory)) || !m_factory) {
            m_factory = nullptr;
            return false;
        }
    }

    if (&settings != &m_settings)
        m_settings = settings;
    ReleaseWindows();
    for (Core::Window* window : windows) {
        if (!window)
            continue;
        window->AddRef();
        m_windows.PushBack(window);
    }

    const bool warp = m_settings.adapterName == kWarpAdapterName;
    VM_MESSAGE << "Adapters:";

    Platform::Adapter* adapter = nullptr;       // the chosen adapter, our reference
    Platform::Adapter* warpAdapter = nullptr;   // the software rasteriser, our reference
    if (warp) {
        VM_MESSAGE << "Using WARP adapter.";
        m_adapterName = m_settings.adapterName;
        if (Platform::Failed(m_factory->EnumWarpAdapter(&warpAdapter)))
            warpAdapter = nullptr;
    } else {
        uint32_t index = 0;
        std::string name;
        if (!ChooseAdapter(&adapter, &index, &name)) {
            VM_WARNING << "No DX11-compatible DirectX device found.";
            return false;
        }
        const Platform::AdapterDesc& desc = adapter->GetDesc();
        m_adapterName = name;
        m_driverVersion = GetDisplayDriverVersion(desc);
        VM_MESSAGE << "Using adapter: " << AsciiLower(name) << ", version: " << m_driverVersion
                   << ", dedicated VRAM: " << (desc.dedicatedVideoMemory >> 30) << " gb.";
        // The graphics-driver timeout values of the Windows registry have no counterpart here.
        VM_MESSAGE << "TdrDelay: " << 0 << ". TdrDdiDelay: " << 0;
    }
    Platform::Adapter* deviceAdapter = warp ? warpAdapter : adapter;

    VM_MESSAGE << "Creating DirectX device.";
    uint32_t probed = Platform::FeatureLevel::Level_9_1;
    if (!deviceAdapter || Platform::Failed(deviceAdapter->ProbeFeatureLevel(&probed))) {
        VM_WARNING << "Unable to get DirectX feature level.";
        VM_ASSERT_FAILED("false") << "unable to create device";
        Core::SafeRelease(adapter);
        Core::SafeRelease(warpAdapter);
        return false;
    }
    if (probed < Platform::FeatureLevel::Level_11_0) {
        VM_WARNING << "Device does not support DirectX11. Unable to continue.";
        VM_ASSERT_FAILED("false") << "DirectX11 device required.";
        Core::SafeRelease(adapter);
        Core::SafeRelease(warpAdapter);
        return false;
    }

    if (m_settings.multisample == 0)
        m_settings.multisample = 1;

    static const uint32_t kLevels[] = {Platform::FeatureLevel::Level_11_1, Platform::FeatureLevel::Level_11_0,
                                       Platform::FeatureLevel::Level_10_1, Platform::FeatureLevel::Level_10_0};
    Platform::Device* device = nullptr;
    uint32_t level = 0;
    if (Platform::Failed(Platform::Device::Create(deviceAdapter, 0, kLevels, 4, &device, &level)) || !device) {
        VM_WARNING << "Unable to create DirectX device.";
        Core::SafeRelease(adapter);
        Core::SafeRelease(warpAdapter);
        return false;
    }
    Core::SafeRelease(warpAdapter);
    // A device from an earlier call is replaced.
    m_context = nullptr;
    Core::SafeRelease(m_device);
    m_device = device;
    m_context = device->GetImmediateContext();

    const uint32_t width = ClampOutputSize(m_settings.width);
    const uint32_t height = ClampOutputSize(m_settings.height);
    m_swapChainDesc = SwapChainDesc{};
    m_swapChainDesc.width = width;
    m_swapChainDesc.height = height;
    m_swapChainDesc.bufferCount = 4;
    m_swapChainDesc.sampleCount = 1;
    m_swapChainDesc.bufferUsage = kUsageRenderTargetOutput;
    if (!m_settings.backBuffer16) {
        m_swapChainDesc.format = kFormatR8G8B8A8Unorm;
        VM_MESSAGE << "Using 8 bit back buffer.";
    } else {
        uint32_t support = 0;
        if (Platform::Failed(m_device->CheckFormatSupport(kFormatR16G16B16A16Float, &support))) {
            VM_WARNING << "CheckFormatSupport failed - 16 bit back buffer disabled.";
            m_swapChainDesc.format = kFormatR8G8B8A8Unorm;
            m_settings.backBuffer16 = 0;
        } else if (support & Platform::FormatSupport::Display) {
            m_swapChainDesc.format = kFormatR16G16B16A16Float;
            VM_MESSAGE << "Using 16 bit back buffer.";
        } else {
            VM_WARNING << "16 bit back buffer not supported.";
            m_swapChainDesc.format = kFormatR8G8B8A8Unorm;
            m_settings.backBuffer16 = 0;
        }
    }

    FullscreenDesc fullscreen;
    fullscreen.refreshNumerator = static_cast<uint32_t>(std::max(m_settings.refreshRate, 0));
    fullscreen.refreshDenominator = fullscreen.refreshNumerator != 0 ? 1 : 0;
    fullscreen.windowed = true;
    CreateMainSwapChains(fullscreen);

    if (!m_device || !m_context) {
        VM_ASSERT_FAILED("false") << "Unable to create D3D11 Device.";
        Core::SafeRelease(adapter);
        return false;
    }

    m_featureLevel = level;
    m_viewport = Viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};

    CreateRenderTargetCache();
    if (adapter) {
        Platform::VideoMemoryInfo info;
        adapter->QueryVideoMemoryInfo(0, Platform::MemorySegmentGroup::Local, &info);
        Core::SafeRelease(m_adapter);
        m_adapter = adapter;
        adapter = nullptr;
    }

    CreateDrawingServices();
    delete m_ncamHandler;
    m_ncamHandler = new NCAMHandler();
    delete m_gpuTimer;
    m_gpuTimer = nullptr;
    m_gpuTimer = new GPUTimer();
    CreateFrameTimingQueries();
    m_frameCounter = 0;

    CreateOffscreenTargets(width, height);
    if (m_settings.fullscreen)
        EnterFullscreen();

    VM_MESSAGE << "Renderdevice creation completed successfully.";
    CreateStateObjects();
    return true;
}

bool RenderDevice::CreateFromDevice(void* nativeDevice, void* /*nativeContext*/)
{
    m_featureLevel = Platform::FeatureLevel::Level_11_0;
    m_settings.width = 1024;
    m_settings.height = 768;
    auto* device = static_cast<Platform::Device*>(nativeDevice);
    if (!device) {
        VM_WARNING << "Unable to create DirectX 11.3 device.";
        return false;
    }
    if (!device->GetImmediateContext()) {
        VM_WARNING << "Unable to create DirectX 11.3 device context.";
        return false;
    }
    device->AddRef();  // the host keeps its own reference
    m_context = nullptr;
    Core::SafeRelease(m_device);
    m_device = device;
    m_context = device->GetImmediateContext();
    if (Platform::Adapter* adapter = device->GetAdapter()) {
        adapter->AddRef();
        Core::SafeRelease(m_adapter);
        m_adapter = adapter;
    }
    m_viewport = Viewport{0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 1.0f};

    CreateRenderTargetCache();
    CreateDrawingServices();
    delete m_ncamHandler;
    m_ncamHandler = new NCAMHandler();
    delete m_gpuTimer;
    m_gpuTimer = nullptr;
    m_gpuTimer = new GPUTimer();
    CreateFrameTimingQueries();
    m_frameCounter = 0;
    return true;
}

bool RenderDevice::SetExternalOutput(Core::BaseRenderTarget* target, Core::BaseTexture* texture)
{
    auto* renderTarget = static_cast<RenderTarget*>(target);
    auto* d3dTexture = static_cast<Texture*>(texture);
    if (!renderTarget && !d3dTexture) {
        Core::SafeRelease(m_externalTarget);
        return true;
    }
    if (m_externalTarget) {
        if (renderTarget ? m_externalTarget == renderTarget
                         : m_externalTarget->GetTexture() &&
                               m_externalTarget->GetTexture()->GetTexture() == d3dTexture->GetTexture())
            return true;
        Core::SafeRelease(m_externalTarget);
    }
    if (renderTarget) {
        renderTarget->AddRef();
        m_externalTarget = renderTarget;
    } else {
        Platform::Texture* native = d3dTexture->GetTexture();
        if (native)
            native->AddRef();
        m_externalTarget = new RenderTarget();
        m_externalTarget->CreateFromTexture2D(native);
    }
    const uint32_t width = m_externalTarget->GetWidth();
    const uint32_t height = m_externalTarget->GetHeight();
    m_settings.width = static_cast<int32_t>(width);
    m_settings.height = static_cast<int32_t>(height);
    m_viewport.width = static_cast<float>(width);
    m_viewport.height = static_cast<float>(height);
    ResizeOffscreenTargets(width, height);
    return true;
}

void RenderDevice::BeginExternalOutput()
{
    // Binding the host's target joins with the render-target stack; nothing to save yet.
}

void RenderDevice::EndExternalOutput()
{
    if (m_context)
        Core::SafeRelease(m_externalTarget);
}

void RenderDevice::Close()
{
    VM_MESSAGE << "RenderDevice.Close";
    if (m_context) {
        VM_MESSAGE << "Clearing Device Context";
        m_context->ClearState();
        m_context->Flush();
        VM_MESSAGE << "Releasing Device Context";
        m_context = nullptr;  // the device owns it
    }
    if (m_swapChains.Count() != 0) {
        VM_MESSAGE << "Releasing Swap Chains";
        ReleaseSwapChains();
    }
    if (m_adapter) {
        VM_MESSAGE << "Releasing Adapter";
        Core::SafeRelease(m_adapter);
    }
    if (m_factory) {
        VM_MESSAGE << "Releasing Factory";
        Core::SafeRelease(m_factory);
    }
    if (m_device) {
        VM_MESSAGE << "Releasing D3D";
        try {
            Core::SafeRelease(m_device);
        } catch (...) {
            m_device = nullptr;
            VM_WARNING << "Releasing D3D Device failed caused an exception.";
        }
    }
    if (m_windows.Count() != 0) {
        VM_MESSAGE << "Destroying Render Windows";
        ReleaseWindows();
    }
    VM_MESSAGE << "RenderDevice.Close Completed.";
}

void RenderDevice::ReleaseDeviceObjects()
{
    if (m_context) {
        VM_MESSAGE << "Clearing Device Context";
        m_context->ClearState();
        m_context->Flush();
    }
    delete m_gpuTimer;
    m_gpuTimer = nullptr;
    delete m_ncamHandler;
    m_ncamHandler = nullptr;
    ReleaseFrameObjects();
    Core::SafeRelease(m_renderTargetCache);
    ReleaseSwapChains();
}

bool RenderDevice::EnumerateAdapters(Core::Array<Core::RenderAdapterInfo>& list, bool /*flag*/, bool headless)
{
    VM_MESSAGE << "RenderDevice::EnumerateAdapters";
    if (!m_factory) {
        if (Platform::Failed(Platform::Factory::Create(false, &m_factory)) || !m_factory) {
            m_factory = nullptr;
            VM_MESSAGE << "RenderDevice::EnumerateAdapters - No pre-initialized DXGI factory and could not create "
                          "new factory";
            return false;
        }
    }
    int32_t listed = 0;
    for (uint32_t i = 0;; ++i) {
        Platform::Adapter* adapter = nullptr;
        if (Platform::Failed(m_factory->EnumAdapters(i, &adapter)) || !adapter)
            break;
        uint32_t level = Platform::FeatureLevel::Level_9_1;
        if (Platform::Failed(adapter->ProbeFeatureLevel(&level))) {
            VM_MESSAGE << "RenderDevice::EnumerateAdapters - Couldn't create device";
            adapter->Release();
            continue;
        }
        if (level < Platform::FeatureLevel::Level_11_0) {
            VM_MESSAGE << "RenderDevice::EnumerateAdapters - Adapter feature level " << static_cast<int32_t>(level)
                       << " is below " << static_cast<int32_t>(Platform::FeatureLevel::Level_11_0);
            adapter->Release();
            continue;
        }
        const std::string description = DescriptionToUtf8(adapter->GetDesc().description);
        VM_MESSAGE << "RenderDevice::EnumerateAdapters - Adapter " << description;
        if (description == "Microsoft Basic Render Driver") {
            adapter->Release();
            continue;
        }
        Core::RenderAdapterInfo entry;
        entry.name = description + " (" + std::to_string(listed) + ")";
        entry.key = entry.name;
        entry.index = listed;
        if (headless) {
            VM_MESSAGE << "RenderDevice::EnumerateAdapters - Headless, skipping output enumeration.";
        } else {
            // The layer draws headless and hands out no output objects: an index it does not
            // refuse is logged as empty, and the list ends at the first refusal.
            constexpr uint32_t kMaxOutputs = 64;
            for (uint32_t k = 0; k < kMaxOutputs && adapter->EnumOutputs(k) == Platform::Result::Ok; ++k)
                VM_MESSAGE << "RenderDevice::EnumerateAdapters - Adapter " << description << " output " << k
                           << "=null";
        }
        list.PushBack(std::move(entry));
        ++listed;
        adapter->Release();
    }
    VM_MESSAGE << "RenderDevice::EnumerateAdapters - Done enumerating devices";
    return true;
}

void RenderDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewport.topLeftX = static_cast<float>(static_cast<uint32_t>(x));
    m_viewport.topLeftY = static_cast<float>(static_cast<uint32_t>(y));
    m_viewport.width = static_cast<float>(static_cast<uint32_t>(width));
    m_viewport.height = static_cast<float>(static_cast<uint32_t>(height));
}

void RenderDevice::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    x = static_cast<int32_t>(m_viewport.topLeftX);
    y = static_cast<int32_t>(m_viewport.topLeftY);
    width = static_cast<int32_t>(m_viewport.width);
    height = static_cast<int32_t>(m_viewport.height);
}

void RenderDevice::Flush(bool wait)
{
    if (!m_context)
        return;
    m_context->Flush();
    if (!wait || !m_device)
        return;
    Platform::Query* query = nullptr;
    Platform::QueryDesc desc;
    desc.type = Platform::QueryType::Event;
    if (Platform::Failed(m_device->CreateQuery(desc, &query)) || !query)
        return;
    m_context->End(query);
    // A removed or hung device may never complete the query: stop at a removal and after
    // five seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        int32_t done = 0;
        const Platform::Result r = m_context->GetData(query, &done, sizeof(done), 0);
        if (Platform::Failed(r) || (r == Platform::Result::Ok && done != 0) || m_device->IsRemoved())
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            VM_WARNING << "RenderDevice::Flush: the GPU did not finish within 5 seconds.";
            break;
        }
        std::this_thread::yield();
    }
    query->Release();
}

VellamorphVideo::DirectShowHandler* RenderDevice::CreateDirectShowHandler()
{
    ReportAbsent("DirectShow video capture");
    return nullptr;
}

VellamorphVideo::MediaFoundationHandler* RenderDevice::CreateMediaFoundationHandler()
{
    ReportAbsent("Media Foundation video capture");
    return nullptr;
}

bool RenderDevice::CreateKinect1Handler()
{
    ReportAbsent("Kinect 1 depth camera");
    return false;
}

bool RenderDevice::CreateKinect2Handler()
{
    ReportAbsent("Kinect 2 depth camera");
    return false;
}

bool RenderDevice::CreateKinect4Handler()
{
    ReportAbsent("Kinect 4 depth camera");
    return false;
}

bool RenderDevice::CreateNDIHandler()
{
    ReportAbsent("NDI output");
    return false;
}

int32_t RenderDevice::CreateHMD(int32_t type)
{
    static const char* const kNames[] = {"Oculus Rift head-mounted display", "OpenVR head-mounted display",
                                         "OpenXR head-mounted display", "MReal head-mounted display"};
    if (type < 0 || type > 3)
        return 3;
    ReportAbsent(kNames[type]);
    return 1;
}

Core::PerceptionNeuronManager* RenderDevice::GetPerceptionNeuronManager()
{
    ReportAbsent("Perception Neuron motion capture");
    return nullptr;
}

Core::XsensManager* RenderDevice::GetXsensManager()
{
    ReportAbsent("Xsens motion capture");
    return nullptr;
}

Core::EnlivenManager* RenderDevice::GetEnlivenManager()
{
    ReportAbsent("Enliven tracking");
    return nullptr;
}

Core::BlacktraxManager* RenderDevice::GetBlacktraxManager()
{
    ReportAbsent("BlackTrax tracking");
    return nullptr;
}

Core::GeolocationManager* RenderDevice::GetGeolocationManager()
{
    ReportAbsent("Geolocation");
    return nullptr;
}

bool RenderDevice::GetProfilerCapture(Core::ProfilerCapture& capture)
{
    if (!m_gpuTimer || !m_gpuTimer->IsProfilingEnabled())
        return false;
    capture.CopyFrom(m_gpuTimer->GetCapture());
    return true;
}

void RenderDevice::SetProfilerEnabled(bool enabled)
{
    if (m_gpuTimer)
        m_gpuTimer->SetProfilingEnabled(enabled);
}

bool RenderDevice::IsProfilerEnabled() { return m_gpuTimer && m_gpuTimer->IsProfilingEnabled(); }

void RenderDevice::SetProfilerScopeResolve(bool enabled)
{
    if (m_gpuTimer)
        m_gpuTimer->SetHangCheckEnabled(enabled);
}

bool RenderDevice::IsProfilerScopeResolve() { return m_gpuTimer && m_gpuTimer->IsHangCheckEnabled(); }

void RenderDevice::CreateRenderTargetCache()
{
    Core::SafeRelease(m_renderTargetCache);
    m_renderTargetCache = new RenderTargetCache();
}

void RenderDevice::PurgeRenderTargetCache()
{
    if (m_renderTargetCache)
        m_renderTargetCache->FreeAllUnlockedEntries();
}

void RenderDevice::TrimRenderTargetCache(int32_t limitMegabytes)
{
    if (limitMegabytes == -1 || !m_renderTargetCache)
        return;
    const uint64_t limit = uint64_t(uint32_t(limitMegabytes)) * 1024;
    uint64_t total = m_renderTargetCache->GetTotalSizeKB();
    // Entries idle for 128, 64, 32, 16 and at last 8 frames go, until the cache fits.
    for (uint32_t frames = 128, pass = 0; pass < 5 && total > limit; ++pass, frames /= 2)
        total = m_renderTargetCache->FreeUnusedEntries(frames);
}

// Seams for the parts of the device that come with the swap chains, the render-target cache,
// the drawing services, the frame cycle, the offscreen targets and the pipeline state.
void RenderDevice::CreateStateObjects() {}

} // namespace Vellamorph::D3D11
