#pragma once
// The one GPU device of the process over the Platform GPU layer: chooses an adapter, creates
// the device and its immediate context, lists the adapters for the setup dialog and owns
// what every frame needs. Resource objects reach it through GetInstance and register with
// it as listeners. Main thread only; nothing is locked.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-D3D11/RenderAdapterInfo.h"

#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellamorph::Platform {
class Adapter;
class Device;
class Factory;
class ImmediateContext;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class DepthStencil;
class DrawContext;
class DrawTexturedQuad;
class GPUTimer;
class ImmediateDeviceContext;
class NCAMHandler;
class RenderTarget;
class SwapChain;
class Texture;
class TimeStampQuery;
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

// One frame's GPU time stamps and CPU time (a ring of eight, read three frames late).
struct FrameTimingEntry {
    FrameTimingEntry() = default;
    FrameTimingEntry(const FrameTimingEntry&) = delete;
    FrameTimingEntry& operator=(const FrameTimingEntry&) = delete;
    ~FrameTimingEntry();
    void CreateQueries();

    TimeStampQuery* frameStart = nullptr;
    TimeStampQuery* frameEnd = nullptr;
    Core::PerfTimer cpuTimer;
    double gpuSeconds = 0.0;
    double cpuSeconds = 0.0;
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

    // Submits recorded work; with wait, until the GPU has finished it (at most 5 seconds,
    // and not at all once the device is removed).
    void Flush(bool wait);

    // The frame cycle. BeginFrame throws std::exception once it finds the device removed.
    bool BeginFrame() override;
    bool EndFrame() override;
    bool Present(int32_t syncInterval) override;
    bool PresentFeeds(Core::OutputFeedManager* feeds, int32_t syncInterval) override;
    bool PresentSwapChains(int32_t syncInterval) override;
    bool OnLostDevice() override;
    bool OnResetDevice() override;
    bool Reset(uint32_t width, uint32_t height, uint32_t backBufferWidth, uint32_t backBufferHeight) override;
    bool ToggleFullscreen() override;
    // DXGI format of an AOV target by its bit in the AOV mask.
    static uint32_t GetFormatForAOV(int32_t aovId);
    static constexpr uint32_t kMaxAOVTargets = 7;
    void ReleaseAOVTargets();
    RenderTarget* GetAOVTarget(uint32_t slot) const { return slot < kMaxAOVTargets ? m_aovTargets[slot] : nullptr; }
    void SetFrameTimingRequested(bool requested) { m_frameTimingRequested = requested ? 1 : 0; }
    const FrameTimingEntry& GetFrameTiming(uint32_t index) const { return m_frameTiming[index % 8]; }
    bool IsInFrame() const { return m_passOpen; }

    // Swap chains: main ones for the device's windows, extra ones for other windows.
    Core::BaseSwapChain* CreateSwapChain(Core::Window* window) override;
    void DestroySwapChain(SwapChain* swapChain);
    void ReleaseSwapChain(Core::BaseSwapChain* swapChain) override;
    bool BeginSwapChainFrame(SwapChain* swapChain);
    void EndSwapChainFrame(SwapChain* swapChain);
    bool BeginSwapChain(Core::BaseSwapChain* swapChain) override;
    void EndSwapChain(Core::BaseSwapChain* swapChain) override;
    void ClearCurrentRenderTarget(const Core::Colour& colour);
    void ClearCurrentTarget(const Core::Colour& colour) override { ClearCurrentRenderTarget(colour); }
    uint32_t GetSwapChainCount() const { return m_swapChains.Count(); }
    SwapChain* GetSwapChain(uint32_t index) const;

    // The render-target bindings the frame cycle pushes and pops.
    struct TargetBinding {
        std::vector<RenderTarget*> targets;  // one reference each
        DepthStencil* depth = nullptr;       // one reference
        Viewport viewport;
    };
    void PushRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth, bool keepViewport);
    void PopRenderTargets();
    void ClearTopRenderTargets(const Core::Colour& colour, float depth);
    TargetBinding* GetTopTargets() { return m_targetStack.empty() ? nullptr : &m_targetStack.back(); }
    // Binds the top entry's targets and viewport on the pipeline (nothing bound when empty).
    void BindTopTargets();
    size_t GetTargetStackDepth() const { return m_targetStack.size(); }

    // Offscreen targets and capture.
    void CreateOffscreenRenderTargets(uint32_t width, uint32_t height);
    void ResizeOffscreenRenderTargets(uint32_t width, uint32_t height);
    void ResizeOutput(uint32_t width, uint32_t height, uint32_t format);
    void CreateCaptureTextures(uint32_t width, uint32_t height, uint32_t format) override
    {
        ResizeOutput(width, height, format);
    }
    bool CaptureScreenCaptureData(int32_t colourSpace);
    bool CaptureScreenCaptureData(int32_t colourSpace, uint32_t) override { return CaptureScreenCaptureData(colourSpace); }
    void ReleaseCaptureTextures() override;
    bool SaveScreenCapture(const std::u16string& path, bool keepAlpha, int32_t option);
    bool SaveScreenCapture(const std::u16string& path, int32_t, bool keepAlpha, int32_t option) override
    {
        return SaveScreenCapture(path, keepAlpha, option);
    }
    bool CaptureThumbnail(const std::u16string& path, uint32_t maxWidth, uint32_t maxHeight, RenderTarget* source);
    int32_t CaptureThumbnail(const std::u16string& path, uint32_t maxWidth, uint32_t maxHeight,
                             const void* source) override;
    // The quad scale that covers a thumbnail of the given size with a source of the given
    // size keeping its aspect, cropping the longer side symmetrically.
    static void GetThumbnailScale(uint32_t width, uint32_t height, uint32_t thumbWidth, uint32_t thumbHeight,
                                  float scale[2]);
    RenderTarget* GetOffscreenColour() const { return m_offscreenColour; }
    DepthStencil* GetOffscreenDepth() const { return m_offscreenDepth; }
    RenderTarget* GetOutputSDR() const { return m_outputSDR; }
    RenderTarget* GetOutputHDR() const { return m_outputHDR; }
    Texture* GetCaptureTexture() const { return m_captureTexture; }
    const uint8_t* GetCaptureBuffer() const { return m_captureBuffer.get(); }
    uint64_t GetCaptureBufferSize() const { return m_captureSize; }
    DrawTexturedQuad* GetTexturedQuad() const { return m_texturedQuad; }
    // The device's immediate drawing context, null before the device exists.
    Core::BaseDrawContext* GetDrawContext() override;
    // How Present maps the source onto a back buffer: scale, offset and filter (0 point,
    // 2 bicubic) by the scale mode, the configured scale and offset and the two sizes.
    struct PresentMapping {
        float scale[2] = {1.0f, 1.0f};
        float offset[2] = {0.0f, 0.0f};
        int32_t filter = 0;
    };
    PresentMapping GetPresentMapping(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t backWidth,
                                     uint32_t backHeight, bool headMounted) const;
    // Bytes per pixel, channels and bits per channel of a capture format.
    static void GetCaptureLayout(uint32_t format, uint32_t& bytes, uint32_t& channels, uint32_t& bits);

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
    // Temporary and per-frame targets; the render-target cache lends them when it exists.
    virtual RenderTarget* LockRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t samples,
                                           const char* caller);
    virtual DepthStencil* LockDepthStencil(uint32_t width, uint32_t height, uint32_t samples, const char* caller);
    void UnlockCacheEntry(RenderTarget* target);
    void UnlockCacheEntry(DepthStencil* depth);
    // Gives back the offscreen, output, AOV and capture targets and the frame-timing queries.
    void ReleaseFrameObjects();
    // Converts a texture into the bound targets (nothing without the textured-quad drawer).
    void ConvertColourSpace(Texture* texture, int32_t sourceSpace, uint32_t destinationSpace);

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

    int32_t m_frameTimingRequested = 0;
    FrameTimingEntry m_frameTiming[8];
    RenderTarget* m_aovTargets[kMaxAOVTargets] = {};
    std::vector<TargetBinding> m_targetStack;
    RenderTarget* m_offscreenColour = nullptr;  // lent by LockRenderTarget
    DepthStencil* m_offscreenDepth = nullptr;
    RenderTarget* m_outputSDR = nullptr;
    RenderTarget* m_outputHDR = nullptr;
    Texture* m_captureTexture = nullptr;
    uint64_t m_captureSize = 0;
    uint32_t m_captureWidth = 0;
    uint32_t m_captureHeight = 0;
    uint32_t m_captureFormat = 0;
    DrawTexturedQuad* m_texturedQuad = nullptr;
    DrawContext* m_drawContext = nullptr;
    ImmediateDeviceContext* m_immediateContext = nullptr;  // owned unless a host made one

    static RenderDevice* s_instance;
};

} // namespace Vellamorph::D3D11
