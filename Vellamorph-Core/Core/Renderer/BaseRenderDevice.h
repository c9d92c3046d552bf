#pragma once
// The renderer-neutral face of the GPU device: exactly one per process, reachable through
// GetInstance. The base keeps what every implementation shares: the listeners that hear of
// a lost and a reset device (not owned), the output windows (one reference each) with the
// settings they were created with, and the output parameters the engine reads and writes.
// Every other operation answers a harmless default, so a device that lacks a feature
// reports it as absent. Main thread only; nothing is locked.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceSettings.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Platform/Window/NativeWindow.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Vellamorph::VellamorphVideo {
class DirectShowHandler;
class MediaFoundationHandler;
} // namespace Vellamorph::VellamorphVideo

namespace Vellamorph::Core {

class Window;
class RenderDeviceListener;
class BaseSwapChain;
class BaseTexture;
class BaseRenderTarget;
class BaseDrawContext;
class BaseRenderReadbackHandler;
class BaseRenderSlaveWorkloadManager;
class BaseVRUserInterface;
class Benchmark;
class ProfilerCapture;
class OutputFeedManager;
class Colour;
// Owned by the subsystems that implement them.
struct RenderAdapterInfo;
class CaptureFrameRequest;
class BaseHMD;
class NDIHandler;
class PerceptionNeuronManager;
class XsensManager;
class EnlivenManager;
class BlacktraxManager;
class GeolocationManager;

// Texture-format class of an AOV: 0 8-bit RGBA, 6 16-bit float RGBA, 7 32-bit float RGBA,
// 9 single 32-bit float.
int32_t GetAOVFormat(int32_t aovId);

class BaseRenderDevice {
public:
    BaseRenderDevice();
    virtual ~BaseRenderDevice();
    BaseRenderDevice(const BaseRenderDevice&) = delete;
    BaseRenderDevice& operator=(const BaseRenderDevice&) = delete;

    static BaseRenderDevice* GetInstance() { return m_instance; }

    int32_t GetAOVCount() const;
    // The bit index of the n-th set bit of the AOV mask (from bit 0), -1 when there is none.
    int32_t GetAOVId(int32_t n) const;
    void SetRenderInfoText(const std::string& text);
    const std::string& GetRenderInfoText() const { return m_renderInfoText; }
    void SetViewportRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Fits a viewport of the aspect ratio the settings choose into the settings' size.
    void SetAspectViewport();

    const RenderDeviceSettings& GetSettings() const { return m_settings; }
    const Array<Window*>& GetWindows() const { return m_windows; }
    const std::set<RenderDeviceListener*>& GetListeners() const { return m_listeners; }
    const std::string& GetAdapterName() const { return m_adapterName; }
    const std::string& GetAdapterDescription() const { return m_adapterDescription; }
    bool IsPassOpen() const { return m_passOpen; }

    virtual bool AddListener(RenderDeviceListener* listener);
    virtual bool RemoveListener(RenderDeviceListener* listener);
    virtual bool OnLostDevice();
    virtual bool OnResetDevice();
    virtual bool Reset(uint32_t width, uint32_t height, uint32_t outputWidth, uint32_t outputHeight);
    // Adopts a host's native device and immediate context.
    virtual bool CreateFromDevice(void* nativeDevice, void* nativeContext);
    virtual bool Create(const RenderDeviceSettings& settings, const Array<Window*>& windows);
    virtual bool SetExternalOutput(BaseRenderTarget* target, BaseTexture* texture);
    virtual void BeginExternalOutput();
    virtual void EndExternalOutput();
    virtual void Close();
    virtual bool ToggleFullscreen();
    virtual bool BeginFrame();
    virtual bool EndFrame();
    virtual bool Present(int32_t syncInterval);
    virtual bool PresentFeeds(OutputFeedManager* feeds, int32_t syncInterval);
    virtual bool PresentSwapChains(int32_t syncInterval);
    virtual void PurgeRenderTargetCache();
    virtual void TrimRenderTargetCache(int32_t limitMegabytes);
    virtual void DrawStatistics();
    virtual void UpdateFrameTimings();
    virtual void CreateCaptureTextures(uint32_t width, uint32_t height, uint32_t format);
    virtual bool CaptureScreenCaptureData(int32_t outputColourSpace, uint32_t flags);
    virtual bool CompressOutputDXT();
    virtual void ReleaseCaptureTextures();
    virtual bool SaveScreenCapture(const std::u16string& fileName, int32_t unused, bool flag, int32_t value);
    virtual int32_t CaptureThumbnail(const std::u16string& target, uint32_t width, uint32_t height,
                                     const void* source);
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    virtual bool EnumerateAdapters(Array<RenderAdapterInfo>& list, bool flag, bool headless);
    virtual bool CreateKinect1Handler();
    virtual bool ReleaseKinect1Handler();
    virtual bool CreateKinect2Handler();
    virtual bool ReleaseKinect2Handler();
    virtual bool CreateKinect4Handler();
    virtual bool ReleaseKinect4Handler();
    virtual bool CreateNDIHandler();
    virtual bool ReleaseNDIHandler();
    virtual double GetFramesPerSecond();
    virtual int32_t GetDeviceKind();
    virtual void ProcessCaptureFrame(CaptureFrameRequest* request);
    virtual VellamorphVideo::DirectShowHandler* GetDirectShowHandler();
    virtual VellamorphVideo::MediaFoundationHandler* GetMediaFoundationHandler();
    virtual VellamorphVideo::DirectShowHandler* CreateDirectShowHandler();
    virtual VellamorphVideo::MediaFoundationHandler* CreateMediaFoundationHandler();
    virtual void ReleaseDirectShowHandler();
    virtual void ReleaseMediaFoundationHandler();
    virtual bool CaptureWindowImage(Platform::WindowHandle window);
    virtual BaseRenderSlaveWorkloadManager* GetRenderSlaveWorkloadManager();
    virtual void ResizeOffscreenTargets(uint32_t width, uint32_t height);
    virtual double GetAverageFrameTime();
    // Memory figures in kilobytes.
    virtual uint64_t GetVideoMemoryUsage();
    virtual uint64_t GetResourceMemoryUsage(int32_t category);
    virtual uint64_t GetVideoMemoryBudget();
    virtual uint64_t GetLocalVideoMemoryBudget();
    virtual uint64_t GetNonLocalVideoMemoryBudget();
    virtual BaseSwapChain* CreateSwapChain(Window* window);
    virtual void ReleaseSwapChain(BaseSwapChain* swapChain);
    virtual bool BeginSwapChain(BaseSwapChain* swapChain);
    virtual void ClearCurrentTarget(const Colour& colour);
    virtual void EndSwapChain(BaseSwapChain* swapChain);
    virtual BaseDrawContext* GetDrawContext();
    virtual BaseRenderReadbackHandler* CreateRenderReadbackHandler();
    // Type 0 Oculus Rift, 1 OpenVR, 2 OpenXR, 3 MReal; 0 on success, 3 for an unknown type.
    virtual int32_t CreateHMD(int32_t type);
    virtual bool ReleaseHMD();
    virtual BaseHMD* GetHMD();
    virtual bool GetProfilerCapture(ProfilerCapture& capture);
    virtual void SetProfilerEnabled(bool enabled);
    virtual bool IsProfilerEnabled();
    virtual void SetProfilerScopeResolve(bool enabled);
    virtual bool IsProfilerScopeResolve();
    virtual void SetCaptureRecord(bool keep, bool create);
    virtual bool IsCaptureRecordEnabled();
    virtual bool IsCaptureRecordActive();
    virtual NDIHandler* GetNDIHandler();
    virtual BaseVRUserInterface* GetVRUserInterface();
    virtual PerceptionNeuronManager* GetPerceptionNeuronManager();
    virtual XsensManager* GetXsensManager();
    virtual EnlivenManager* GetEnlivenManager();
    virtual BlacktraxManager* GetBlacktraxManager();
    virtual GeolocationManager* GetGeolocationManager();
    virtual bool IsDeviceLost();
    virtual void ReleaseDeviceObjects();
    virtual Benchmark* GetBenchmark();

    // ---- what the player's frame sets on the device ----
    // Clears the current output target; flags bit 0 clears the colour.
    virtual void Clear(uint32_t flags, const Colour& colour, float depth, uint32_t stencil);
    void SetWorkingColourSpace(int32_t space) { workingColourSpace = space; }
    // The project's VRAM budget in megabytes: the render-target cache is trimmed to fit;
    // -1 leaves it alone.
    virtual void ApplyVramBudget(int32_t megabytes);
    void SetRenderSize(int32_t width, int32_t height)
    {
        renderWidth = width;
        renderHeight = height;
    }

    // Output parameters the engine reads and writes.
    float outputScaleX = 1.0f;
    float outputScaleY = 1.0f;
    float outputOffsetX = 0.0f;
    float outputOffsetY = 0.0f;
    int32_t outputScalingMode = 0;  // 0 stretch, 1 keep the aspect ratio, 2 pixel for pixel
    int32_t hmdResolutionDivisor = 100;
    int32_t keyOutputWindow = -1;  // window that shows the output's alpha as grey; -1 none
    int32_t renderWidth = 0;       // the project's render size, written every frame
    int32_t renderHeight = 0;
    int32_t outputTransferMode = 1;  // 1 converts the linear output for display
    int32_t workingColourSpace = 1;  // the space frames render in: 0 sRGB gamma, 1 sRGB linear, 2 ACEScg
    int32_t outputColourSpace = 0;   // 0 gamma, 2 ACEScg, 3 and above a further space
    uint32_t aovMask = 0;            // bit n: AOV n is enabled
    std::u16string shaderCacheFolder;
    std::u16string geometryCacheFolder;
    // How the output follows the window (0: the window's viewport, else the project's
    // output size), and the viewport's share of the device's width and height.
    int32_t outputResizeMode = 0;
    float viewportRatioX = 1.0f;
    float viewportRatioY = 1.0f;

protected:
    // Drops the device's reference on every window.
    void ReleaseWindows();

    std::set<RenderDeviceListener*> m_listeners;
    Array<Window*> m_windows;
    RenderDeviceSettings m_settings;
    BaseRenderSlaveWorkloadManager* m_renderSlaveWorkloadManager = nullptr;
    std::unique_ptr<uint8_t[]> m_captureBuffer;
    bool m_passOpen = false;
    std::string m_adapterName;
    std::string m_adapterDescription;
    std::string m_renderInfoText;
    Array<BaseSwapChain*> m_swapChains;  // owned by the implementation

    static BaseRenderDevice* m_instance;
};

} // namespace Vellamorph::Core
