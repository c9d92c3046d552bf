#pragma once
// The settings of one video export: size, rate, format and codec, time range, alpha and
// audio, sampling, pre-roll, upscaling and up to sixteen extra output channels (AOVs).
// A plain value record; the project settings and every render-queue item hold one.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {
class XmlNode;
}

namespace Vellamorph::FXBase {

class SaveContext;

class ExportVideoProfile {
public:
    static constexpr int32_t kNumAovs = 16;

    ExportVideoProfile();

    void Reset();
    void EnsureGuid();
    bool SaveXml(SaveContext* context);
    // Tree form: the node's first child when it has children, else the node itself.
    bool LoadXml(Core::XmlNode* node);
    // The streaming loader's rules for the two elements; times go from fileTimeBase ticks to
    // documentTimeBase ticks.
    void ReadStreamElement(int32_t count, const char** attributes, int32_t fileTimeBase, int32_t documentTimeBase);
    void ReadStreamAov(int32_t count, const char** attributes);
    static const char* GetExportTypeName(int32_t exportType);

    bool selected = false;  // not carried by the project file
    std::string guid;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t renderMode = 1;
    int32_t exportType = 0;
    int32_t codec = 0;
    int32_t frameCodec = 0;
    int32_t quality = 900;
    double fps = 30.0;
    int32_t startTime = 0;
    int32_t endTime = 0;
    bool alphaEnabled = false;
    bool audioEnabled = false;
    int32_t audioOffset = 0;
    double motionBlurAmount = 0.0;
    int32_t motionBlurFrames = 0;
    int32_t aaFrames = 0;
    int32_t simulationRateScale = 1;
    int32_t maxFrames = 16777216;
    bool allowLooping = false;
    std::string label;  // not carried by the project file
    std::string cameraNodeGUID;
    bool prerollEnabled = false;
    int32_t autoPreroll = 1;
    int32_t prerollDuration = 0;
    int32_t raytracePasses = 1;
    int32_t upscaleMode = 0;
    int32_t aiUpscale = 1;
    int32_t useViewportRenderer = 0;
    int32_t tileGBuffers = 0;
    int32_t colourProfile = 0;
    int32_t versionTagMode = 0;
    int32_t aovsEnabled = 0;
    int32_t aovTypes[kNumAovs];
    int32_t aovCodes[kNumAovs];
    std::u16string filename;
    int32_t userData = 0;  // not carried by the project file
};

} // namespace Vellamorph::FXBase
