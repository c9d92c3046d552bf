#pragma once
// Everything that configures one run of the player and is not part of the project: the
// command-line options, the setup dialog's choices and the output selection.
#include <array>
#include <cstdint>
#include <string>

namespace Vellamorph::FXApplication {

struct StartupOptions {
    static constexpr int kMaxArtnetOffsets = 32;

    std::u16string projectPath;
    std::string title = "Tarvo Client";
    bool windowed = true;
    bool showSetupDialog = true;
    bool deleteSource = false;
    bool debug = false;
    int32_t width = 640;
    int32_t height = 480;
    std::string adapterName;
    std::string displayName;
    std::array<int32_t, 4> displayRect{};  // left, top, right, bottom
    int32_t displayIndex = -1;
    bool vsync = true;
    int32_t audioDevice = 1;
    int32_t captureAudioDevice = 0;
    int32_t asioDevice = 0;
    bool autodetectAudio = true;
    bool noSound = false;
    int32_t sceneIndex = 0;
    int32_t widescreenMode = 1;
    int32_t captureDeviceIndex = -1;
    bool looping = false;
    bool fixedViewport = false;
    int32_t fixedViewportWidth = 256;
    int32_t fixedViewportHeight = 1024;
    int32_t artnetOffset = -1;
    int32_t artnetChangeOffset = -1;
    std::array<int32_t, kMaxArtnetOffsets> artnetOffsetList{};
    int32_t artnetOffsetCount = 0;
    bool exposeColoursAsColours = false;
    int32_t syncInterval = 1;
    int32_t proxyReceiverPort = 0;
    bool keyAndFill = false;
    int32_t keyDisplayIndex = -1;
    bool disableNDI = false;
    bool liveStreamSet = false;
    std::string liveStream;
    bool headless = false;
    std::array<std::string, 4> captureDevices;
    bool automatedTesting = false;
    int32_t automatedTestingValue = 0;
    std::u16string automatedTestingFolder;
    bool forceFPS = false;
    int32_t forcedFPS = 30;
    std::string ncamServer;
    int32_t ncamPort = 38860;
    bool showMouseCursor = false;
    int32_t machineRole = 0;
    int32_t hmdType = -1;  // 0 Oculus, 1 OpenVR, 2 OpenXR, 3 MReal

    // Chooses adapter, display and key display on the render device's adapter list; -1
    // chooses by the names already held. Fills adapterName, displayName, displayRect and
    // keyDisplayIndex. Nothing happens without a render device.
    void SelectOutputs(int32_t adapter, int32_t display, int32_t keyDisplay);
};

} // namespace Vellamorph::FXApplication
