#pragma once
// A project's own settings: title and playback, output size and aspect, frame-rate limits,
// network control, OSC, NDI, the web page, Art-Net, depth cameras, video inputs, head-mounted
// displays, trackers, audio and MIDI, editor preferences, authors, viewport guides, the
// project's export profile and shader combinations. Travels as the Settings element.
#include "Vellamorph-FX/FXBase/Application/ExportVideoProfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class SaveContext;

struct ViewportGuide {
    int32_t id = 0;
    int32_t position = 0;
    int32_t direction = 0;
};

// Owns its guides; a copy duplicates them.
class ViewportGuideList {
public:
    ViewportGuideList() = default;
    ViewportGuideList(const ViewportGuideList& other) { *this = other; }
    ViewportGuideList& operator=(const ViewportGuideList& other)
    {
        if (this != &other) {
            items.clear();
            for (const auto& g : other.items)
                items.push_back(std::make_unique<ViewportGuide>(*g));
        }
        return *this;
    }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    ViewportGuide* operator[](size_t i) const { return items[i].get(); }

    std::vector<std::unique_ptr<ViewportGuide>> items;
};

class Settings {
public:
    static constexpr int32_t kNumVideoInputs = 4;
    static constexpr int32_t kNumLidars = 4;
    static constexpr int32_t kNumMidiDevices = 8;

    struct VideoInput {
        std::string name;
        int32_t width = 0;
        int32_t height = 0;
        int32_t fps = 0;
    };
    struct Tracker {
        bool enabled = false;
        bool tcpEnabled = false;
        std::string serverAddr = "127.0.0.1";
        std::string localAddr = "127.0.0.1";
        int32_t port = 0;
    };
    struct Lidar {
        std::string serverAddr;
        int32_t port = 10940;
    };

    Settings();
    virtual ~Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;

    void SetDefaults();
    bool SaveXml(SaveContext* context);
    bool LoadXml(DocumentLoadContext* context);
    // The streaming loader's rules for one child of Settings other than ShaderCombinations,
    // the export profile, Author and ViewportGuide. packedBuild: the project's build number.
    // False when the name is no settings element.
    bool ReadStreamElement(const char* name, int32_t count, const char** attributes, uint64_t packedBuild);

    void SetTitle(const std::string& text) { title = text; }
    void AddShaderCombinations(const std::string& text);
    void AddAuthor(const std::string& name);
    void SetAuthor(const std::string& name);
    // Takes ownership; the guide gets the next process-wide guide id.
    void AddViewportGuide(ViewportGuide* guide);
    ViewportGuide* FindViewportGuide(int32_t position, int32_t direction) const;
    void RemoveViewportGuide(ViewportGuide* guide);
    void ClearViewportGuides();
    void EnsureProjectGuid();

    // General
    std::string title;
    int32_t endBehavior = 1;
    bool showSetup = true;
    bool fadeLoader = true;
    std::vector<int32_t> progressResourceIds;
    int32_t pingPong[2] = {0, 30000};
    bool pingPongEnabled = false;
    bool loopMusic = false;
    int32_t widescreenMode = 12;
    int32_t presetResolution = 0;
    bool allowAA = true;
    bool allowPerformanceSettings = false;
    bool webcamEnabled = false;
    bool allowMultimonitor = false;
    int32_t loadingScreenResource = 0;
    int32_t loadingScreenResource2 = 0;
    int32_t exeIconResource = 0;
    int32_t renderDeviceId = 0;
    bool analglyph3dEnabled = false;
    bool networkEnabled = true;
    int32_t networkPort = 3776;
    bool saveThumbnail = true;
    bool webGuiEnabled = false;
    bool projectCompression = true;
    int32_t webGuiPort = 8910;
    bool ndiSenderEnabled = false;
    std::string ndiSenderName;
    bool exposeColoursAsColours = false;
    bool exposeRotationsAsDegrees = true;
    bool passwordProtectProject = false;
    int32_t projectFileMode = 0;
    bool selectLayersSeparately = true;
    int32_t displayNodeLinksAs = 0;
    std::string pluginName;
    std::string selectedLayer;
    int32_t outputWidth = 1920;
    int32_t outputHeight = 1080;
    int32_t outputResizeMode = 0;
    int32_t workingColourSpace = 1;
    int32_t frameRateMin = 0;
    int32_t frameRateMax = 30;
    bool frameRateLimitsEnabled = false;
    int32_t vramBudget = -1;
    bool oscEnabled = false;
    std::string oscAddress;
    int32_t oscPort = 4000;
    int32_t oscListenerPort = 9001;
    bool oscTransportEnabled = false;
    std::string shaderCombinations;
    std::string projectGuid;
    bool keyboardTransport = false;
    bool gridEnabled = true;
    int32_t viewportGuidesFlags = 0;
    // Grid record
    bool gridFlags[4] = {true, true, true, true};
    int32_t secondsGridLines = 1;
    int32_t secondsGridSubdivs = 5;
    int32_t defaultBpm = 0;
    int32_t bpmSubdivs = 0;
    int32_t valueGridlines = 10;
    int32_t valueGridSubdivs = 5;
    int32_t timelineFps = 30;
    int32_t gridExtra[4] = {128, 128, 2, 2};
    // Viewport record
    float viewportGridSizeCoarse = 0.5f;
    float viewportGridSizeFine = 0.05f;
    float viewportRotationIncrementCoarseDegs = 15.0f;
    float viewportRotationIncrementFineDegs = 3.75f;
    float viewportRotationDeltaModeThresholdDegs = 10.0f;
    float viewportUniformHandleScale = 0.1f;
    // Depth cameras
    bool kinectEnabled = false;
    int32_t maxNumKinects = 4;
    int32_t kinectDepthResolution = 640;
    bool kinectSkeletonEnabled = false;
    bool kinectNearModeEnabled = false;
    bool kinectColourEnabled = true;
    bool kinect2Enabled = false;
    bool kinect2SkeletonEnabled = false;
    bool kinect2ColourEnabled = true;
    bool kinect4Enabled = false;
    bool kinect4SkeletonEnabled = false;
    bool kinect4BodyIndexEnabled = false;
    bool kinect4ColourEnabled = true;
    bool kinect4SyncDevicesEnabled = false;
    int32_t kinect4BodyTrackingDeviceIndex = 0;
    // Spout
    bool spoutSendEnabled = false;
    bool spoutReceiveEnabled = false;
    // Art-Net
    bool artnetEnabled = false;
    int32_t artnetGlobalOffset = 0;
    std::string artnetIpAddr;
    int32_t artnetTransportEnabled = 0;
    int32_t artnetTransportChannel = 1;
    int32_t artnetLayerSelectionEnabled = 0;
    int32_t artnetLayerSelectionChannel = 0;
    // Video inputs
    VideoInput videoInputs[kNumVideoInputs];
    int32_t videoCaptureMethod = 1;
    // Head-mounted displays
    bool oculusEnabled = true;
    bool touchRequired = false;
    bool useEyeLevel = true;
    bool openVREnabled = true;
    std::string storeAppId;
    // The project's own export profile
    ExportVideoProfile exportProfile;
    // Audio
    std::string playbackDevice;
    std::string captureDevice;
    std::string asioDevice;
    std::string exportedPlaybackDevice;
    std::string exportedCaptureDevice;
    std::string exportedAsioDevice;
    bool exportedUseAsio = false;
    int32_t midiMap[kNumMidiDevices] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Authors
    std::vector<std::string> authors;
    // Trackers
    Tracker ncam;
    Tracker stype;
    Tracker mosys;
    Tracker motive;
    Tracker blacktrax;
    Tracker tuio;
    Lidar lidars[kNumLidars];
    // Viewport guides, owned
    ViewportGuideList viewportGuides;
};

} // namespace Vellamorph::FXBase
