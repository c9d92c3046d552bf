#pragma once
// The one GPU device of the process over the Platform GPU layer: chooses an adapter, creates
// the device and its immediate context, lists the adapters for the setup dialog and owns
// what every frame needs. Resource objects reach it through GetInstance and register with
// it as listeners. Main thread only; nothing is locked.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-D3D11/RenderAdapterInfo.h"

#include <cstdint>
#include <set>
#include <string>

namespace Vellamorph::Platform {
class Adapter;
class Device;
class Factory;
class ImmediateContext;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class GPUTimer;
class NCAMHandler;
class RenderTarget;
class RenderTargetCache;

// The description the main swap chains share; its format is also the back-buffer format
// (28 R8G8B8A8_UNORM or 10 R16G16B16A16_FLOAT).
struct SwapChainDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    uint32_t sampleCount = 0;
    uint32_t sampleQuality = 0;
    uint32_t bufferUsage = 0;
    uint32_t bufferCount = 0;
};

// The full-screen part of a swap chain's description.
struct FullscreenDesc {
    uint32_t refreshNumerator = 0;
    uint32_t refreshDenominator = 0;
    bool windowed = true;
};

struct Viewport {
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// DXGI's name of a result, for the log ("Unknown" for others).
const char* GetDXGIErrorName(Platform::Result result);

class RenderDevice : public Core::BaseRenderDevice {
public:
    RenderDevice();
    ~RenderDevice() override;

    static RenderDevice* GetInstance() { return s_instance; }

    // An empty window list means headless output.
    bool Create(const Core::RenderDeviceSettings& settings, const Core::Array<Core::Window*>& windows) override;
    // Adopts a device made by a host (a Platform::Device; the host keeps its reference).
    bool CreateFromDevice(void* nativeDevice, void* nativeContext) override;
    // The host-output path: renders into the host's target (or a target around its texture).
    bool SetExternalOutput(Core::BaseRenderTarget* target, Core::BaseTexture* texture) override;
    void BeginExternalOutput() override;
    void EndExternalOutput() override;
    void Close() override;
    bool EnumerateAdapters(Core::Array<Core::RenderAdapterInfo>& list, bool flag, bool headless) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    int32_t GetDeviceKind() override { return 2; }
    bool IsDeviceLost() override { return m_deviceLost; }
    // Drops every owned object apart from the device, context, factory, adapter and windows.
    void ReleaseDeviceObjects() override;
    // Resizes the offscreen targets; they join with the offscreen-target code.
    void ResizeOffscreenTargets(uint32_t width, uint32_t height) override;

    // Absent services: each reports itself absent.
    VellamorphVideo::DirectShowHandler* CreateDirectShowHandler() override;
    VellamorphVideo::MediaFoundationHandler* CreateMediaFoundationHandler() override;
    bool CreateKinect1Handler() override;
    bool CreateKinect2Handler() override;
    bool CreateKinect4Handler() override;
    bool CreateNDIHandler() override;
    int32_t CreateHMD(int32_t type) override;
    Core::PerceptionNeuronManager* GetPerceptionNeuronManager() override;
    Core::XsensManager* GetXsensManager() override;
    Core::EnlivenManager* GetEnlivenManager() override;
    Core::BlacktraxManager* GetBlacktraxManager() override;
    Core::GeolocationManager* GetGeolocationManager() override;

    // The GPU timer's switches and capture (false or nothing without a timer).
    bool GetProfilerCapture(Core::ProfilerCapture& capture) override;
    void SetProfilerEnabled(bool enabled) override;
    bool IsProfilerEnabled() override;
    void SetProfilerScopeResolve(bool enabled) override;
    bool IsProfilerScopeResolve() override;

    // Frees every unlocked cache entry.
    void PurgeRenderTargetCache() override;
    // Frees entries idle longest first until the cache fits the budget (-1: no limit).
    void TrimRenderTargetCache(int32_t limitMegabytes) override;

    // Submits recorded work; with wait, until the GPU has finished it.
    void Flush(bool wait);

    Platform::Device* GetDevice() const { return m_device; }
    Platform::ImmediateContext* GetContext() const { return m_context; }
    Platform::Adapter* GetAdapter() const { return m_adapter; }
    Platform::Factory* GetFactory() const { return m_factory; }
    uint32_t GetFeatureLevel() const { return m_featureLevel; }
    const SwapChainDesc& GetSwapChainDesc() const { return m_swapChainDesc; }
    const Viewport& GetOutputViewport() const { return m_viewport; }
    const std::string& GetDriverVersion() const { return m_driverVersion; }
    GPUTimer* GetGPUTimer() const { return m_gpuTimer; }
    RenderTargetCache* GetRenderTargetCache() const { return m_renderTargetCache; }
    NCAMHandler* GetNCAMHandler() const { return m_ncamHandler; }
    RenderTarget* GetExternalTarget() const { return m_externalTarget; }
    int32_t GetFrameCounter() const { return m_frameCounter; }

protected:
    // Objects that later parts of the device make; until they exist these do nothing.
    virtual void CreateMainSwapChains(const FullscreenDesc& fullscreen);
    virtual void CreateRenderTargetCache();
    virtual void CreateDrawingServices();
    virtual void CreateFrameTimingQueries();
    virtual void CreateOffscreenTargets(uint32_t width, uint32_t height);
    virtual void EnterFullscreen();
    virtual void CreateStateObjects();
    virtual void ReleaseSwapChains();

private:
    // The adapter Create uses (null with the software rasteriser), with its DXGI index.
    bool ChooseAdapter(Platform::Adapter** chosen, uint32_t* chosenIndex, std::string* chosenName);
    // Logs that a service this platform lacks is absent (once per service).
    void ReportAbsent(const char* service);

    Platform::Factory* m_factory = nullptr;
    Platform::Device* m_device = nullptr;
    Platform::ImmediateContext* m_context = nullptr;  // the device's own; cleared by Close
    Platform::Adapter* m_adapter = nullptr;           // null with the software rasteriser
    SwapChainDesc m_swapChainDesc;
    uint32_t m_featureLevel = Platform::FeatureLevel::Level_9_1;
    bool m_deviceLost = false;
    Viewport m_viewport;
    std::string m_driverVersion;

    RenderTarget* m_externalTarget = nullptr;
    GPUTimer* m_gpuTimer = nullptr;
    RenderTargetCache* m_renderTargetCache = nullptr;
    NCAMHandler* m_ncamHandler = nullptr;
    int32_t m_frameCounter = 0;
    std::set<std::string> m_reportedAbsent;

    static RenderDevice* s_instance;
};

} // namespace Vellamorph::D3D11
