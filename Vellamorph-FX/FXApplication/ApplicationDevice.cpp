#include "Vellamorph-FX/FXApplication/ApplicationDevice.h"

#include "Platform/System/FileSystem.h"
#include "Platform/Window/MessageBox.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include <chrono>
#include <thread>

namespace Vellamorph::FXApplication {

namespace {

constexpr const char* kMessageBoxCaption = "Tarvo Application";
constexpr const char16_t* kGeometryCacheFolder = u"geometrycache\\";

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Opens the output window at a position and makes it the application's: the listener is
// registered, the window focused, brought to the front and appended to the list (which
// holds the creation reference). Null when it cannot be created.
Core::Window* OpenOutputWindow(const StartupOptions& options, std::array<int32_t, 2> position,
                               Core::Window::EventListener* listener, Core::Array<Core::Window*>& windows)
{
    const uint32_t flags = options.windowed ? Core::Window::kVisible | Core::Window::kCaption |
                                                  Core::Window::kSystemMenu | Core::Window::kMinMaxBoxes
                                            : Core::Window::kVisible | Core::Window::kFullscreen;
    auto* window = new Core::Window();
    if (!window->Create(options.width, options.height, options.title, flags, nullptr, position[0], position[1])) {
        window->Release();
        return nullptr;
    }
    window->AddEventListener(listener);
    // Touch input arrives with SDL's events without a registration, and the window's icon
    // is the one the desktop entry names.
    window->SetFocus();
    Platform::BringWindowToFront(window->GetHandle());
    windows.PushBack(window);
    return window;
}

void DestroyWindows(Core::Window::EventListener* listener, Core::Array<Core::Window*>& windows)
{
    for (uint32_t i = 0; i < windows.Count(); ++i) {
        windows[i]->RemoveEventListener(listener);
        windows[i]->Close();
        windows[i]->Release();
    }
    windows.count = 0;
}

// A folder under the user's data folder, created when missing.
std::u16string UserCacheFolder(const char16_t* name)
{
    const std::u16string folder = GetUserDataFolder() + name;
    const std::string path = Core::WideToUtf8(folder);
    if (!Platform::PathExists(path))
        Platform::CreateFolder(path);
    return folder;
}

// Starts a head-mounted display, asking again every 10 ms while it answers "not ready".
int32_t StartHeadset(Core::BaseRenderDevice* device, int32_t kind, int32_t retries)
{
    int32_t answer = device->CreateHMD(kind);
    while (answer == 2 && retries-- > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = device->CreateHMD(kind);
    }
    return answer;
}

const char* HeadsetFailureText(int32_t kind)
{
    switch (kind) {
    case 0: return "Failed to initialise Oculus LibOVR.";
    case 1: return "Failed to initialise OpenVR.";
    case 2: return "Failed to initialise OpenXR.";
    case 3: return "Failed to initialise MReal HMD.";
    default: return "Failed to initialise VR SDK.";
    }
}

} // namespace

Core::RenderDeviceSettings MakeRenderDeviceSettings(const StartupOptions& options, bool requestRefreshRate)
{
    Core::RenderDeviceSettings settings;
    settings.adapterName = options.adapterName;
    settings.outputName = options.displayName;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = !options.windowed;
    settings.vsync = options.vsync;
    settings.multisample = 0;
    settings.value2 = 0;
    settings.value3 = 0;
    settings.value4 = 3;  // swap-chain buffers
    settings.refreshRate = requestRefreshRate && options.syncInterval > 1 && !options.windowed ? 30 : 0;
    settings.aspectRatioMode = options.widescreenMode;
    settings.value7 = 0;
    return settings;
}

std::array<int32_t, 2> GetOutputWindowPosition(const StartupOptions& options)
{
    if (!options.windowed)
        return {0, 0};
    const int64_t displayWidth = int64_t(options.displayRect[2]) - options.displayRect[0];
    const int64_t displayHeight = int64_t(options.displayRect[3]) - options.displayRect[1];
    if (displayWidth <= 0)
        return {0, 0};
    return {static_cast<int32_t>(options.displayRect[0] + (displayWidth - options.width) / 2),
            static_cast<int32_t>(options.displayRect[1] + (displayHeight - options.height) / 2)};
}

std::array<int32_t, 2> GetWidescreenAspect(int32_t code, int32_t projectWidth, int32_t projectHeight)
{
    switch (code) {
    case 0: return {16, 12};
    case 1: return {16, 9};
    case 2: return {16, 8};
    case 3: return {16, 6};
    case 4: return {16, 4};
    case 5: return {32, 9};
    case 6: return {9, 16};
    case 7: return {9, 32};
    case 8: return {32, 8};
    case 9: return {8, 16};
    case 10: return {8, 32};
    case 11: return {1, 1};
    case 12:
        // A project without a usable output size would divide by zero: 16:9 stands in.
        if (projectWidth > 0 && projectHeight > 0)
            return {projectWidth, projectHeight};
        return {16, 9};
    default: return {16, 9};
    }
}

std::array<int32_t, 4> ComputeViewportRect(const StartupOptions& options, int32_t width, int32_t height,
                                           int32_t projectWidth, int32_t projectHeight)
{
    if (options.fixedViewport)
        return {0, 0, std::min(options.fixedViewportWidth, width), std::min(options.fixedViewportHeight, height)};
    const auto [c, d] = GetWidescreenAspect(options.widescreenMode, projectWidth, projectHeight);
    const int64_t w = width;
    const int64_t h = height;
    const int64_t e = w * d / c;
    if (e > h) {
        const int64_t across = h * c / d;
        const int64_t left = (w - across) / 2;
        return {static_cast<int32_t>(left), 0, static_cast<int32_t>(left + across), height};
    }
    const int64_t top = (h - e) / 2;
    return {0, static_cast<int32_t>(top), width, static_cast<int32_t>(top + e)};
}

int32_t ChooseDeviceByName(const std::vector<std::string>& names, const std::string& loweredName, int32_t start)
{
    int32_t choice = start;
    if (loweredName.empty())
        return choice;
    for (size_t i = 0; i < names.size(); ++i)
        if (Lowered(names[i]).find(loweredName) != std::string::npos)
            choice = static_cast<int32_t>(i + 1);
    return choice;
}

bool GetMonitorResolution(Platform::MonitorId monitor, int32_t& width, int32_t& height)
{
    return Platform::GetMonitorMode(monitor, width, height);
}

float GetMonitorScale(Platform::MonitorId monitor)
{
    Platform::WindowRect rect;
    int32_t width = 0;
    int32_t height = 0;
    if (!Platform::GetMonitorRect(monitor, rect) || !Platform::GetMonitorMode(monitor, width, height) || width <= 0)
        return 1.0f;
    return static_cast<float>(rect.Width()) / static_cast<float>(width);
}

bool Application::CreateRenderDevice(bool useUserFolders)
{
    if (!TakeRenderDeviceFromPlugin())
        return false;

    if (options.showSetupDialog) {
        if (ShowSetupDialog(options) == 2)
            return false;
    } else {
        options.SelectOutputs(-1, options.displayIndex, -1);
    }
    if (ShowMouseCursor())
        arrowCursor = true;

    const Core::RenderDeviceSettings parameters = MakeRenderDeviceSettings(options, true);
    // A headless run has no output window: the device draws into its offscreen target.
    if (!options.headless && !OpenOutputWindow(options, GetOutputWindowPosition(options), this, windows)) {
        ReportError("Unable to create render window.");
        return false;
    }

    if (!renderDevice->Create(parameters, windows)) {
        DestroyWindows(this, windows);
        ReportError("Unable to create renderdevice.");
        return false;
    }
    renderDevice->AddListener(this);
    if (options.keyAndFill)
        renderDevice->keyOutputWindow = options.keyDisplayIndex;

    if (useUserFolders) {
        renderDevice->shaderCacheFolder = UserCacheFolder(u"ShaderCache");
        renderDevice->geometryCacheFolder = UserCacheFolder(u"GeometryCache");
    } else {
        renderDevice->geometryCacheFolder = kGeometryCacheFolder;
        CreateSoundDevice();
        DrawLoadingProgress(0.0f);
    }
    InitialiseLoader();
    return true;
}

bool Application::TakeRenderDeviceFromPlugin()
{
    if (renderDevice) {
        ReportError("Renderdevice already allocated.");
        return false;
    }
    renderDevice = CreateRenderDeviceFromFactory();
    if (!renderDevice) {
        ReportError("Unable to create renderdevice from plugin.");
        return false;
    }
    return true;
}

Core::BaseRenderDevice* Application::CreateRenderDeviceFromFactory()
{
    if (!m_factoryManager || m_factoryManager->GetNumFactories() == 0)
        return nullptr;
    FXBase::Factory* first = nullptr;
    FXBase::Factory* named = nullptr;
    for (uint32_t i = 0; i < m_factoryManager->GetNumFactories(); ++i) {
        FXBase::Factory* factory = m_factoryManager->GetFactory(i);
        if (!factory || !factory->HasRenderDeviceCreator())
            continue;
        if (!first)
            first = factory;
        if (factory->name == settings.pluginName)
            named = factory;
    }
    FXBase::Factory* chosen = named ? named : first;
    if (!chosen)
        return nullptr;
    return chosen->CreateRenderDevice();
}

std::array<int32_t, 4> Application::GetViewportRect() const
{
    int32_t width = 0;
    int32_t height = 0;
    if (renderDevice) {
        width = renderDevice->GetSettings().width;
        height = renderDevice->GetSettings().height;
    }
    return ComputeViewportRect(options, width, height, settings.outputWidth, settings.outputHeight);
}

bool Application::CreateSoundDevice()
{
    if (options.headless)
        return true;
    delete soundDevice;
    soundDevice = new FXBase::SoundDevice();

    Core::Array<FXBase::SoundDeviceEntry> playbackList;
    soundDevice->EnumDevices(playbackList);
    std::vector<std::string> playback;
    for (uint32_t i = 0; i < playbackList.Count(); ++i)
        playback.push_back(playbackList[i].name);
    std::vector<std::string> capture;
    soundDevice->EnumCaptureDevices(capture);

    const std::string playbackName = Lowered(settings.exportedPlaybackDevice);
    const std::string captureName = Lowered(settings.exportedCaptureDevice);
    const std::string asioName = Lowered(settings.exportedAsioDevice);

    const int32_t playbackChoice = ChooseDeviceByName(playback, playbackName, 1);
    const int32_t captureChoice = ChooseDeviceByName(capture, captureName, 0);
    int32_t asioChoice = 0;
    if (settings.exportedUseAsio && !asioName.empty()) {
        Core::Array<FXBase::SoundDeviceEntry> asioList;
        soundDevice->EnumAsioDevices(asioList);
        std::vector<std::string> asio;
        for (uint32_t i = 0; i < asioList.Count(); ++i)
            asio.push_back(asioList[i].name);
        asioChoice = ChooseDeviceByName(asio, asioName, 0);
    }

    int32_t device = playbackChoice;
    if (options.noSound)
        device = 0;
    else if (!options.autodetectAudio)
        device = options.audioDevice;
    options.audioDevice = device;
    options.captureAudioDevice = captureChoice;
    options.asioDevice = asioChoice;
    return soundDevice->Create(device, 44100, 0, nullptr, asioChoice, captureChoice);
}

bool Application::CreateRenderDeviceNoDialog(int32_t hmdKind)
{
    if (renderDevice) {
        ReportError("Renderdevice already allocated.");
        return false;
    }
    renderDevice = CreateRenderDeviceFromFactory();
    if (!renderDevice) {
        Platform::ShowErrorMessageBox(kMessageBoxCaption, "Failed to initialise DirectX libraries.");
        return false;
    }
    if (options.showSetupDialog && ShowSetupDialog(options) == 2)
        return false;

    const Core::RenderDeviceSettings parameters = MakeRenderDeviceSettings(options, false);
    if (!options.headless && !OpenOutputWindow(options, {0, 0}, this, windows)) {
        Platform::ShowErrorMessageBox(kMessageBoxCaption, "Failed to create application desktop window.");
        return false;
    }
    if (!renderDevice->Create(parameters, windows)) {
        DestroyWindows(this, windows);
        Platform::ShowErrorMessageBox(kMessageBoxCaption, "Failed to initialise DirectX11 device.");
        return false;
    }
    renderDevice->AddListener(this);

    if (hmdKind != -1) {
        int32_t answer = 1;
        bool failed = true;
        bool done = false;
        if (hmdKind == 2 || hmdKind == 3) {
            answer = StartHeadset(renderDevice, hmdKind, 100);
            failed = answer != 0;
        }
        if (failed && hmdKind != 1) {
            answer = StartHeadset(renderDevice, 0, 1000);
            failed = answer != 0;
            done = !failed || hmdKind == 0;
        }
        if (failed && !done) {
            answer = StartHeadset(renderDevice, 1, 1000);
            failed = answer != 0;
        }
        if (answer == 1 || answer == 3)
            Platform::ShowErrorMessageBox(kMessageBoxCaption, HeadsetFailureText(hmdKind));
        else if (answer == 2)
            Platform::ShowErrorMessageBox(kMessageBoxCaption,
                                          "Oculus headset initialisation failed after multiple retries.");
        if (answer != 0)
            return false;
        // No headset driver exists on this platform, so no started headset reports an audio
        // device to take over.
    }

    DrawLoadingProgress(0.0f);
    CreateSoundDevice();
    InitialiseLoader();
    return true;
}

bool Application::CreateRenderDeviceShared(void* device, void* context)
{
    if (!CreateRenderDeviceSharedNoSound(device, context))
        return false;
    CreateSoundDevice();
    return true;
}

bool Application::CreateRenderDeviceSharedNoSound(void* device, void* context)
{
    if (!TakeRenderDeviceFromPlugin())
        return false;
    if (!renderDevice->CreateFromDevice(device, context)) {
        ReportError("Unable to create renderdevice.");
        return false;
    }
    renderDevice->geometryCacheFolder = kGeometryCacheFolder;
    return true;
}

bool Application::SetRenderTarget(void* target, void* second)
{
    if (!renderDevice)
        return true;
    return renderDevice->SetExternalOutput(static_cast<Core::BaseRenderTarget*>(target),
                                           static_cast<Core::BaseTexture*>(second));
}

} // namespace Vellamorph::FXApplication
