#include "Vellamorph-FX/FXBase/Application/Settings.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/CollectResourceIds.h"

#include <strings.h>

namespace Vellamorph::FXBase {

namespace {

int32_t g_nextGuideId = 1;

// Rows whose only attribute is a value (or enabled / entries): the first attribute must bear
// the expected name.
struct IntRow {
    const char* element;
    int32_t Settings::*member;
};
struct FlagRow {
    const char* element;
    const char* attribute;
    bool Settings::*member;
};
struct TextRow {
    const char* element;
    std::string Settings::*member;
};

const IntRow kIntRows[] = {
    {"EndBehavior", &Settings::endBehavior},
    {"WidescreenMode", &Settings::widescreenMode},
    {"LoadingScreenResource", &Settings::loadingScreenResource},
    {"LoadingScreenResource2", &Settings::loadingScreenResource2},
    {"RenderDeviceId", &Settings::renderDeviceId},
    {"OutputWidth", &Settings::outputWidth},
    {"OutputHeight", &Settings::outputHeight},
    {"OutputResizeMode", &Settings::outputResizeMode},
    {"WorkingColourSpace", &Settings::workingColourSpace},
    {"VramBudget", &Settings::vramBudget},
    {"ExeIconResource", &Settings::exeIconResource},
    {"PresetResolution", &Settings::presetResolution},
    {"DisplayNodeLinksAs", &Settings::displayNodeLinksAs},
    {"ViewportGuidesFlags", &Settings::viewportGuidesFlags},
    {"MaxNumKinects", &Settings::maxNumKinects},
    {"KinectDepthResolution", &Settings::kinectDepthResolution},
    {"Kinect4BodyTrackingDeviceIndex", &Settings::kinect4BodyTrackingDeviceIndex},
};

const FlagRow kFlagRows[] = {
    {"ShowSetup", "value", &Settings::showSetup},
    {"FadeLoader", "value", &Settings::fadeLoader},
    {"PingPongEnabled", "value", &Settings::pingPongEnabled},
    {"LoopMusic", "value", &Settings::loopMusic},
    {"AllowAA", "value", &Settings::allowAA},
    {"AllowPerformanceSettings", "value", &Settings::allowPerformanceSettings},
    {"AllowMultimonitor", "value", &Settings::allowMultimonitor},
    {"WebcamEnabled", "value", &Settings::webcamEnabled},
    {"Analglyph3dEnabled", "value", &Settings::analglyph3dEnabled},
    {"SelectLayersSeparately", "value", &Settings::selectLayersSeparately},
    {"SaveThumbnail", "value", &Settings::saveThumbnail},
    {"ExposeRotationsAsDegrees", "enabled", &Settings::exposeRotationsAsDegrees},
    {"KeyboardTransport", "enabled", &Settings::keyboardTransport},
    {"PasswordProtectProject", "value", &Settings::passwordProtectProject},
    {"ProjectCompression", "enabled", &Settings::projectCompression},
    {"GridEnabled", "value", &Settings::gridEnabled},
    {"KinectEnabled", "value", &Settings::kinectEnabled},
    {"KinectSkeletonEnabled", "value", &Settings::kinectSkeletonEnabled},
    {"KinectNearModeEnabled", "value", &Settings::kinectNearModeEnabled},
    {"KinectColourEnabled", "value", &Settings::kinectColourEnabled},
    {"Kinect2Enabled", "value", &Settings::kinect2Enabled},
    {"Kinect2SkeletonEnabled", "value", &Settings::kinect2SkeletonEnabled},
    {"Kinect2ColourEnabled", "value", &Settings::kinect2ColourEnabled},
    {"Kinect4Enabled", "value", &Settings::kinect4Enabled},
    {"Kinect4SkeletonEnabled", "value", &Settings::kinect4SkeletonEnabled},
    {"Kinect4BodyIndexEnabled", "value", &Settings::kinect4BodyIndexEnabled},
    {"Kinect4ColourEnabled", "value", &Settings::kinect4ColourEnabled},
    {"Kinect4SyncDevicesEnabled", "value", &Settings::kinect4SyncDevicesEnabled},
    {"SpoutSendEnabled", "value", &Settings::spoutSendEnabled},
    {"SpoutReceiveEnabled", "value", &Settings::spoutReceiveEnabled},
};

const TextRow kTextRows[] = {
    {"Title", &Settings::title},
    {"PluginName", &Settings::pluginName},
    {"SelectedLayer", &Settings::selectedLayer},
};

bool CheckSave(SaveContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("invalid saveCtx") << "";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("invalid scriptStream") << "";
        return false;
    }
    return true;
}

// The value of the first attribute when it bears the expected name, else none.
const char* FirstValue(int32_t count, const char** attributes, const char* expected)
{
    if (count < 2 || !NameIs(attributes[0], expected))
        return nullptr;
    return attributes[1];
}

std::string JoinInts(const std::vector<int32_t>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

} // namespace


Settings::Settings()
{
    SetDefaults();
}

void Settings::SetDefaults()
{
    // Depth cameras, Spout, the Art-Net channels, the capture method, useEyeLevel, the
    // export profile, the progress ids and the guides keep their values.
    title = "Untitled Project";
    projectFileMode = 0;
    endBehavior = 1;
    showSetup = true;
    fadeLoader = true;
    pingPong[0] = 0;
    pingPong[1] = 30000;
    pingPongEnabled = false;
    loopMusic = false;
    widescreenMode = 12;
    allowAA = true;
    allowPerformanceSettings = false;
    allowMultimonitor = false;
    webcamEnabled = false;
    analglyph3dEnabled = false;
    loadingScreenResource = 0;
    loadingScreenResource2 = 0;
    renderDeviceId = 0;
    oscEnabled = false;
    oscAddress = "127.0.0.1";
    oscPort = 4000;
    oscListenerPort = 9001;
    oscTransportEnabled = false;
    networkEnabled = true;
    networkPort = 3776;
    pluginName = "Vellamorph Lightwave - DirectX 9";
    selectedLayer.clear();
    outputWidth = 1920;
    outputHeight = 1080;
    outputResizeMode = 0;
    workingColourSpace = 1;
    selectLayersSeparately = true;
    frameRateMin = 0;
    frameRateMax = 30;
    frameRateLimitsEnabled = false;
    vramBudget = -1;
    saveThumbnail = true;
    exposeRotationsAsDegrees = true;
    keyboardTransport = false;
    webGuiEnabled = false;
    webGuiPort = 8910;
    ndiSenderEnabled = false;
    ndiSenderName = "Tarvo NDI Sender";
    shaderCombinations.clear();
    exeIconResource = 0;
    passwordProtectProject = false;
    presetResolution = 0;
    projectCompression = true;
    displayNodeLinksAs = 0;
    gridEnabled = true;
    viewportGuidesFlags = 0;
    artnetEnabled = false;
    artnetIpAddr.clear();
    artnetGlobalOffset = 0;
    artnetTransportEnabled = 0;
    artnetLayerSelectionEnabled = 0;
    for (VideoInput& v : videoInputs)
        v = VideoInput();
    oculusEnabled = true;
    touchRequired = false;
    openVREnabled = true;
    storeAppId.clear();
    for (bool& f : gridFlags)
        f = true;
    secondsGridLines = 1;
    secondsGridSubdivs = 5;
    defaultBpm = 0;
    bpmSubdivs = 0;
    valueGridlines = 10;
    valueGridSubdivs = 5;
    timelineFps = 30;
    gridExtra[0] = 128;
    gridExtra[1] = 128;
    gridExtra[2] = 2;
    gridExtra[3] = 2;
    viewportGridSizeCoarse = 0.5f;
    viewportGridSizeFine = 0.05f;
    viewportRotationIncrementCoarseDegs = 15.0f;
    viewportRotationIncrementFineDegs = 3.75f;
    viewportRotationDeltaModeThresholdDegs = 10.0f;
    viewportUniformHandleScale = 0.1f;
    ncam = Tracker{false, false, "127.0.0.1", "127.0.0.1", 38860};
    stype = Tracker{false, false, "127.0.0.1", "127.0.0.1", 6301};
    motive = Tracker{false, false, "127.0.0.1", "127.0.0.1", 1511};
    tuio = Tracker{false, false, "127.0.0.1", "127.0.0.1", 3333};
    blacktrax = Tracker{false, false, "127.0.0.1", "127.0.0.1", 1511};
    mosys = Tracker{false, false, "192.168.0.10", "127.0.0.1", 8005};
    for (Lidar& l : lidars)
        l = Lidar();
    playbackDevice.clear();
    captureDevice.clear();
    asioDevice.clear();
    exportedPlaybackDevice.clear();
    exportedCaptureDevice.clear();
    exportedAsioDevice.clear();
    exportedUseAsio = false;
    for (int32_t i = 0; i < kNumMidiDevices; ++i)
        midiMap[i] = i;
    authors.clear();
    projectGuid.clear();
    exposeColoursAsColours = false;
}

void Settings::EnsureProjectGuid()
{
    if (projectGuid.empty())
        projectGuid = NewGuidText();
}

void Settings::AddShaderCombinations(const std::string& text)
{
    if (shaderCombinations.empty()) {
        shaderCombinations = text;
        return;
    }
    for (const std::string& token : Core::SplitString(text, " ")) {
        if (token.empty() || token.find('_') == std::string::npos)
            continue;
        if (token.size() >= 7 && strncasecmp(token.c_str(), "version", 7) == 0)
            continue;
        shaderCombinations += ' ';
        shaderCombinations += token;
    }
}

void Settings::AddAuthor(const std::string& name)
{
    for (const std::string& a : authors) {
        if (strcasecmp(a.c_str(), name.c_str()) == 0 && a.size() == name.size())
            return;
    }
    authors.push_back(name);
}

void Settings::SetAuthor(const std::string& name)
{
    authors.clear();
    authors.push_back(name);
}

void Settings::AddViewportGuide(ViewportGuide* guide)
{
    if (!guide)
        return;
    guide->id = g_nextGuideId++;
    viewportGuides.items.emplace_back(guide);
}

ViewportGuide* Settings::FindViewportGuide(int32_t position, int32_t direction) const
{
    for (const auto& g : viewportGuides.items) {
        if (g->position == position && g->direction == direction)
            return g.get();
    }
    return nullptr;
}

void Settings::RemoveViewportGuide(ViewportGuide* guide)
{
    auto& items = viewportGuides.items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->get() == guide) {
            items.erase(it);
            return;
        }
    }
    delete guide;
}

void Settings::ClearViewportGuides()
{
    viewportGuides.items.clear();
}

bool Settings::SaveXml(SaveContext* context)
{
    if (!CheckSave(context))
        return false;
    Core::Stream& s = *context->scriptStream;
    auto line = [&](const char* element, int32_t value) {
        Core::Stream::Printf(s, "\t\t<%s value=\"%d\"/>\n", element, value);
    };
    auto flag = [&](const char* element, bool value) { line(element, value ? 1 : 0); };
    auto text = [&](const char* element, const std::string& value) {
        Core::Stream::Printf(s, "\t\t<%s value=\"%s\"/>\n", element, value.c_str());
    };
    auto enabled = [&](const char* element, bool value) {
        Core::Stream::Printf(s, "\t\t<%s enabled=\"%d\"/>\n", element, value ? 1 : 0);
    };
    Core::Stream::Printf(s, "\t<Settings>\n");
    text("Title", title);
    line("ProjectFileMode", projectFileMode);
    line("EndBehavior", endBehavior);
    flag("ShowSetup", showSetup);
    flag("FadeLoader", fadeLoader);
    Core::Stream::Printf(s, "\t\t<PingPong value=\"%d,%d\"/>\n", pingPong[0], pingPong[1]);
    flag("PingPongEnabled", pingPongEnabled);
    flag("LoopMusic", loopMusic);
    line("WidescreenMode", widescreenMode);
    flag("AllowAA", allowAA);
    flag("AllowPerformanceSettings", allowPerformanceSettings);
    flag("AllowMultimonitor", allowMultimonitor);
    flag("WebcamEnabled", webcamEnabled);
    flag("Analglyph3dEnabled", analglyph3dEnabled);
    line("LoadingScreenResource", loadingScreenResource);
    line("LoadingScreenResource2", loadingScreenResource2);
    line("RenderDeviceId", renderDeviceId);
    Core::Stream::Printf(s,
                         "\t\t<OscSettings enabled=\"%d\" address=\"%s\" port=\"%d\" listenerport=\"%d\" "
                         "transportEnabled=\"%d\" />\n",
                         oscEnabled ? 1 : 0, oscAddress.c_str(), oscPort, oscListenerPort, oscTransportEnabled ? 1 : 0);
    Core::Stream::Printf(s, "\t\t<NetworkEnabled value=\"%d\" port=\"%d\"/>\n", networkEnabled ? 1 : 0, networkPort);
    text("PluginName", pluginName);
    text("SelectedLayer", selectedLayer);
    line("OutputWidth", outputWidth);
    line("OutputHeight", outputHeight);
    line("OutputResizeMode", outputResizeMode);
    line("WorkingColourSpace", workingColourSpace);
    flag("SelectLayersSeparately", selectLayersSeparately);
    Core::Stream::Printf(s, "\t\t<FrameRateLimits minRate=\"%d\" maxRate=\"%d\" enabled=\"%d\"/>\n", frameRateMin,
                         frameRateMax, frameRateLimitsEnabled ? 1 : 0);
    line("VramBudget", vramBudget);
    flag("SaveThumbnail", saveThumbnail);
    enabled("ExposeRotationsAsDegrees", exposeRotationsAsDegrees);
    enabled("KeyboardTransport", keyboardTransport);
    Core::Stream::Printf(s, "\t\t<WebGui enabled=\"%d\" port=\"%d\"/>\n", webGuiEnabled ? 1 : 0, webGuiPort);
    Core::Stream::Printf(s, "\t\t<NdiSettings senderEnabled=\"%d\" senderName=\"%s\" />\n", ndiSenderEnabled ? 1 : 0,
                         ndiSenderName.c_str());
    Core::Stream::Printf(s, "\t\t<ShaderCombinations entries=\"%s\"/>\n", shaderCombinations.c_str());
    line("ExeIconResource", exeIconResource);
    flag("PasswordProtectProject", passwordProtectProject);
    line("PresetResolution", presetResolution);
    enabled("ProjectCompression", projectCompression);
    line("DisplayNodeLinksAs", displayNodeLinksAs);
    flag("GridEnabled", gridEnabled);
    line("ViewportGuidesFlags", viewportGuidesFlags);

    // The progress ids come from the current document's first progress scene.
    if (Document* doc = Document::GetCurrent()) {
        for (uint32_t i = 0; i < doc->GetNumScenes(); ++i) {
            Scene* scene = doc->GetScene(i);
            if (!scene || !scene->progress)
                continue;
            CollectResourceIds collect;
            scene->Accept(&collect);
            if (!collect.ids.empty())
                Core::Stream::Printf(s, "\t\t<ProgRes value=\"%s\"/>\n", JoinInts(collect.ids).c_str());
            break;
        }
    }

    flag("KinectEnabled", kinectEnabled);
    line("MaxNumKinects", maxNumKinects);
    flag("KinectSkeletonEnabled", kinectSkeletonEnabled);
    flag("KinectNearModeEnabled", kinectNearModeEnabled);
    flag("KinectColourEnabled", kinectColourEnabled);
    line("KinectDepthResolution", kinectDepthResolution);
    flag("Kinect2Enabled", kinect2Enabled);
    flag("Kinect2SkeletonEnabled", kinect2SkeletonEnabled);
    flag("Kinect2ColourEnabled", kinect2ColourEnabled);
    flag("Kinect4Enabled", kinect4Enabled);
    flag("Kinect4SkeletonEnabled", kinect4SkeletonEnabled);
    flag("Kinect4BodyIndexEnabled", kinect4BodyIndexEnabled);
    flag("Kinect4ColourEnabled", kinect4ColourEnabled);
    flag("Kinect4SyncDevicesEnabled", kinect4SyncDevicesEnabled);
    line("Kinect4BodyTrackingDeviceIndex", kinect4BodyTrackingDeviceIndex);
    flag("SpoutSendEnabled", spoutSendEnabled);
    flag("SpoutReceiveEnabled", spoutReceiveEnabled);
    Core::Stream::Printf(s, "\t\t<ArtnetEnabled value=\"%d\" ipAddr=\"%s\" globalOffset=\"%d\" />\n",
                         artnetEnabled ? 1 : 0, artnetIpAddr.c_str(), artnetGlobalOffset);
    Core::Stream::Printf(s, "\t\t<ArtnetTransport enabled=\"%d\" channel=\"%d\" />\n", artnetTransportEnabled,
                         artnetTransportChannel);
    Core::Stream::Printf(s, "\t\t<ArtnetLayerSelection enabled=\"%d\" channel=\"%d\" />\n",
                         artnetLayerSelectionEnabled, artnetLayerSelectionChannel);
    for (int32_t i = 0; i < kNumVideoInputs; ++i) {
        const VideoInput& v = videoInputs[i];
        Core::Stream::Printf(s,
                             "\t\t<VideoInDevice index=\"%d\" captureMethod=\"%d\" name=\"%s\" width=\"%d\" "
                             "height=\"%d\" fps=\"%d\" />\n",
                             i, videoCaptureMethod, v.name.c_str(), v.width, v.height, v.fps);
    }
    Core::Stream::Printf(s,
                         "\t\t<OculusSettings oculusEnabled=\"%d\" touchRequired=\"%d\" useEyeLevel=\"%d\" "
                         "storeAppId=\"%s\" />\n",
                         oculusEnabled ? 1 : 0, touchRequired ? 1 : 0, useEyeLevel ? 1 : 0, storeAppId.c_str());
    Core::Stream::Printf(s, "\t\t<OpenVRSettings openVREnabled=\"%d\"/>\n", openVREnabled ? 1 : 0);
    exportProfile.SaveXml(context);
    Core::Stream::Printf(s,
                         "\t\t<GridGuideSettings secondsGridLines=\"%d\" secondsGridSubdivs=\"%d\" defaultBpm=\"%d\" "
                         "bpmSubdivs=\"%d\" valueGridlines=\"%d\" valueGridSubdivs=\"%d\" timelineFps=\"%d\" />\n",
                         secondsGridLines, secondsGridSubdivs, defaultBpm, bpmSubdivs, valueGridlines,
                         valueGridSubdivs, timelineFps);
    Core::Stream::Printf(s,
                         "\t\t<ViewportSettings viewportGridSizeCoarse=\"%.3f\" viewportGridSizeFine=\"%.3f\" "
                         "viewportRotationIncrementCoarseDegs=\"%.3f\" viewportRotationIncrementFineDegs=\"%.3f\" "
                         "viewportRotationDeltaModeThresholdDegs=\"%.3f\" viewportUniformHandleScale=\"%.3f\"/>\n",
                         viewportGridSizeCoarse, viewportGridSizeFine, viewportRotationIncrementCoarseDegs,
                         viewportRotationIncrementFineDegs, viewportRotationDeltaModeThresholdDegs,
                         viewportUniformHandleScale);
    auto tracker = [&](const char* element, const Tracker& t) {
        Core::Stream::Printf(s, "\t\t<%s enabled=\"%d\" serverAddr=\"%s\" port=\"%d\" />\n", element, t.enabled ? 1 : 0,
                             t.serverAddr.c_str(), t.port);
    };
    tracker("NCAMSettings", ncam);
    tracker("StypeSettings", stype);
    Core::Stream::Printf(s, "\t\t<MotiveSettings enabled=\"%d\" serverAddr=\"%s\" localAddr=\"%s\" port=\"%d\" />\n",
                         motive.enabled ? 1 : 0, motive.serverAddr.c_str(), motive.localAddr.c_str(), motive.port);
    Core::Stream::Printf(s, "\t\t<TUIOSettings enabled=\"%d\" tcpEnabled=\"%d\" serverAddr=\"%s\" port=\"%d\" />\n",
                         tuio.enabled ? 1 : 0, tuio.tcpEnabled ? 1 : 0, tuio.serverAddr.c_str(), tuio.port);
    tracker("BlacktraxSettings", blacktrax);
    for (int32_t i = 0; i < kNumLidars; ++i)
        Core::Stream::Printf(s, "\t\t<UrgLidarSettings sensor=\"%d\" serverAddr=\"%s\" port=\"%d\" />\n", i,
                             lidars[i].serverAddr.c_str(), lidars[i].port);
    tracker("MosysSettings", mosys);
    Core::Stream::Printf(s,
                         "\t\t<AudioSettings playbackDevice=\"%s\" captureDevice=\"%s\" asioDevice=\"%s\" "
                         "exportedPlaybackDevice=\"%s\" exportedCaptureDevice=\"%s\" exportedAsioDevice=\"%s\" "
                         "exportedUseAsio=\"%d\"  >\n",
                         playbackDevice.c_str(), captureDevice.c_str(), asioDevice.c_str(),
                         exportedPlaybackDevice.c_str(), exportedCaptureDevice.c_str(), exportedAsioDevice.c_str(),
                         exportedUseAsio ? 1 : 0);
    for (int32_t i = 0; i < kNumMidiDevices; ++i)
        Core::Stream::Printf(s, "\t\t\t<MIDIMapDevice index=\"%d\" device=\"%d\" />\n", i, midiMap[i]);
    Core::Stream::Printf(s, "\t\t</AudioSettings>\n");
    if (!authors.empty()) {
        Core::Stream::Printf(s, "\t\t<AuthorData>\n");
        for (const std::string& a : authors)
            Core::Stream::Printf(s, "\t\t\t<Author name=\"%s\" />\n", Core::XmlEscape(a).c_str());
        Core::Stream::Printf(s, "\t\t</AuthorData>\n");
    }
    if (!viewportGuides.empty()) {
        Core::Stream::Printf(s, "\t\t<ViewportGuides>\n");
        for (const auto& g : viewportGuides.items)
            Core::Stream::Printf(s, "\t\t\t<ViewportGuide id=\"%d\" dir=\"%d\" pos=\"%d\"/>\n", g->id, g->direction,
                                 g->position);
        Core::Stream::Printf(s, "\t\t</ViewportGuides>\n");
    }
    Core::Stream::Printf(s, "\t</Settings>\n");
    return true;
}

bool Settings::ReadStreamElement(const char* name, int32_t count, const char** a, uint64_t packedBuild)
{
    for (const TextRow& row : kTextRows) {
        if (NameIs(name, row.element)) {
            if (const char* v = FirstValue(count, a, "value"))
                this->*row.member = v;
            return true;
        }
    }
    for (const IntRow& row : kIntRows) {
        if (NameIs(name, row.element)) {
            if (const char* v = FirstValue(count, a, "value"))
                this->*row.member = ReadInt(v);
            return true;
        }
    }
    for (const FlagRow& row : kFlagRows) {
        if (NameIs(name, row.element)) {
            if (const char* v = FirstValue(count, a, row.attribute))
                this->*row.member = ReadFlag(v);
            return true;
        }
    }
    auto each = [&](auto&& apply) {
        for (int32_t i = 0; i + 1 < count; i += 2)
            apply(a[i], a[i + 1]);
    };
    if (NameIs(name, "ProjectFileMode")) {
        if (const char* v = FirstValue(count, a, "value")) {
            const uint32_t mode = static_cast<uint32_t>(ReadInt(v));
            if (mode <= 2)
                projectFileMode = static_cast<int32_t>(mode);
        }
    } else if (NameIs(name, "PingPong")) {
        if (const char* v = FirstValue(count, a, "value")) {
            int32_t n = 0;
            for (const std::string& token : Core::SplitString(v, ",")) {
                if (token.empty())
                    continue;
                if (n < 2)
                    pingPong[n++] = ReadInt(token.c_str());
            }
        }
    } else if (NameIs(name, "OscSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "enabled")) oscEnabled = ReadFlag(v);
            else if (NameIs(k, "address")) oscAddress = v;
            else if (NameIs(k, "port")) oscPort = ReadInt(v);
            else if (NameIs(k, "listenerport")) oscListenerPort = ReadInt(v);
            else if (NameIs(k, "transportEnabled")) oscTransportEnabled = ReadFlag(v);
        });
    } else if (NameIs(name, "NetworkEnabled")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "value")) networkEnabled = ReadFlag(v);
            else if (NameIs(k, "port")) networkPort = ReadInt(v);
        });
    } else if (NameIs(name, "FrameRateLimits")) {
        bool hasMin = false, hasMax = false, hasEnabled = false;
        each([&](const char* k, const char* v) {
            if (NameIs(k, "minRate")) { frameRateMin = ReadInt(v); hasMin = true; }
            else if (NameIs(k, "maxRate")) { frameRateMax = ReadInt(v); hasMax = true; }
            else if (NameIs(k, "enabled")) { frameRateLimitsEnabled = ReadFlag(v); hasEnabled = true; }
        });
        // Older projects had no switch: limits other than the defaults meant on.
        if (hasMin && hasMax && !hasEnabled && packedBuild <= 38656278758ull &&
            (frameRateMin != 0 || frameRateMax != 1000))
            frameRateLimitsEnabled = true;
    } else if (NameIs(name, "WebGui")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "enabled")) webGuiEnabled = ReadFlag(v);
            else if (NameIs(k, "port")) webGuiPort = ReadInt(v);
        });
    } else if (NameIs(name, "NdiSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "senderEnabled")) ndiSenderEnabled = ReadFlag(v);
            else if (NameIs(k, "senderName")) ndiSenderName = v;
        });
    } else if (NameIs(name, "ArtnetEnabled")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "value")) artnetEnabled = ReadFlag(v);
            else if (NameIs(k, "ipAddr")) artnetIpAddr = v;
            else if (NameIs(k, "globalOffset")) artnetGlobalOffset = ReadInt(v);
        });
    } else if (NameIs(name, "ArtnetTransport") || NameIs(name, "ArtnetLayerSelection")) {
        const bool transport = NameIs(name, "ArtnetTransport");
        each([&](const char* k, const char* v) {
            if (NameIs(k, "enabled"))
                (transport ? artnetTransportEnabled : artnetLayerSelectionEnabled) = ReadInt(v);
            else if (NameIs(k, "channel"))
                (transport ? artnetTransportChannel : artnetLayerSelectionChannel) = ReadInt(v);
        });
    } else if (NameIs(name, "VideoInDevice")) {
        uint32_t index = 0;
        each([&](const char* k, const char* v) {
            if (NameIs(k, "index")) index = static_cast<uint32_t>(ReadInt(v));
            else if (NameIs(k, "captureMethod")) videoCaptureMethod = ReadInt(v);
            else if (index < static_cast<uint32_t>(kNumVideoInputs)) {
                VideoInput& in = videoInputs[index];
                if (NameIs(k, "name")) in.name = v;
                else if (NameIs(k, "width")) in.width = ReadInt(v);
                else if (NameIs(k, "height")) in.height = ReadInt(v);
                else if (NameIs(k, "fps")) in.fps = ReadInt(v);
            }
        });
    } else if (NameIs(name, "OculusSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "oculusEnabled")) oculusEnabled = ReadFlag(v);
            else if (NameIs(k, "touchRequired")) touchRequired = ReadFlag(v);
            else if (NameIs(k, "useEyeLevel")) useEyeLevel = ReadFlag(v);
            else if (NameIs(k, "storeAppId")) storeAppId = v;
        });
    } else if (NameIs(name, "OpenVRSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "openVREnabled")) openVREnabled = ReadFlag(v);
        });
    } else if (NameIs(name, "GridGuideSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "secondsGridLines")) secondsGridLines = ReadInt(v);
            else if (NameIs(k, "secondsGridSubdivs")) secondsGridSubdivs = ReadInt(v);
            else if (NameIs(k, "defaultBpm")) defaultBpm = ReadInt(v);
            else if (NameIs(k, "bpmSubdivs")) bpmSubdivs = ReadInt(v);
            else if (NameIs(k, "valueGridlines")) valueGridlines = ReadInt(v);
            else if (NameIs(k, "valueGridSubdivs")) valueGridSubdivs = ReadInt(v);
            else if (NameIs(k, "timelineFps")) timelineFps = ReadInt(v);
        });
    } else if (NameIs(name, "ViewportSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "viewportGridSizeCoarse")) viewportGridSizeCoarse = ReadFloat(v);
            else if (NameIs(k, "viewportGridSizeFine")) viewportGridSizeFine = ReadFloat(v);
            else if (NameIs(k, "viewportRotationIncrementCoarseDegs")) viewportRotationIncrementCoarseDegs = ReadFloat(v);
            else if (NameIs(k, "viewportRotationIncrementFineDegs")) viewportRotationIncrementFineDegs = ReadFloat(v);
            else if (NameIs(k, "viewportRotationDeltaModeThresholdDegs")) viewportRotationDeltaModeThresholdDegs = ReadFloat(v);
            else if (NameIs(k, "viewportUniformHandleScale")) viewportUniformHandleScale = ReadFloat(v);
        });
    } else if (NameIs(name, "NCAMSettings") || NameIs(name, "StypeSettings") || NameIs(name, "MotiveSettings") ||
               NameIs(name, "TUIOSettings") || NameIs(name, "BlacktraxSettings") || NameIs(name, "MosysSettings")) {
        Tracker& t = NameIs(name, "NCAMSettings")     ? ncam
                     : NameIs(name, "StypeSettings")  ? stype
                     : NameIs(name, "MotiveSettings") ? motive
                     : NameIs(name, "TUIOSettings")   ? tuio
                     : NameIs(name, "MosysSettings")  ? mosys
                                                      : blacktrax;
        each([&](const char* k, const char* v) {
            if (NameIs(k, "enabled")) t.enabled = ReadFlag(v);
            else if (NameIs(k, "tcpEnabled")) t.tcpEnabled = ReadFlag(v);
            else if (NameIs(k, "serverAddr")) t.serverAddr = v;
            else if (NameIs(k, "localAddr")) t.localAddr = v;
            else if (NameIs(k, "port")) t.port = ReadInt(v);
        });
    } else if (NameIs(name, "UrgLidarSettings")) {
        uint32_t sensor = 0;
        each([&](const char* k, const char* v) {
            if (NameIs(k, "sensor")) sensor = static_cast<uint32_t>(ReadInt(v));
            else if (sensor < static_cast<uint32_t>(kNumLidars)) {
                if (NameIs(k, "serverAddr")) lidars[sensor].serverAddr = v;
                else if (NameIs(k, "port")) lidars[sensor].port = ReadInt(v);
            }
        });
    } else if (NameIs(name, "AudioSettings")) {
        each([&](const char* k, const char* v) {
            if (NameIs(k, "playbackDevice")) playbackDevice = v;
            else if (NameIs(k, "captureDevice")) captureDevice = v;
            else if (NameIs(k, "asioDevice")) asioDevice = v;
            else if (NameIs(k, "exportedPlaybackDevice")) exportedPlaybackDevice = v;
            else if (NameIs(k, "exportedCaptureDevice")) exportedCaptureDevice = v;
            else if (NameIs(k, "exportedAsioDevice")) exportedAsioDevice = v;
            else if (NameIs(k, "exportedUseAsio")) exportedUseAsio = ReadFlag(v);
        });
    } else if (NameIs(name, "MIDIMapDevice")) {
        uint32_t index = 0;
        each([&](const char* k, const char* v) {
            if (NameIs(k, "index")) index = static_cast<uint32_t>(ReadInt(v));
            else if (NameIs(k, "device") && index < static_cast<uint32_t>(kNumMidiDevices))
                midiMap[index] = ReadInt(v);
        });
    } else {
        return false;
    }
    return true;
}

bool Settings::LoadXml(DocumentLoadContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("invalid loadContext") << "";
        return false;
    }
    Core::XmlNode* node = context->GetCurrentElement();
    if (!node) {
        VM_ASSERT_FAILED("invalid xmlNode") << "";
        return false;
    }
    for (uint32_t i = 0; i < node->GetNumChildren(); ++i) {
        Core::XmlNode* child = node->GetChild(i);
        context->SetCurrentElement(child);
        if (!child) {
            VM_ASSERT_FAILED("invalid childNode") << "";
            return false;
        }
        const std::string& name = child->name;
        const char* value = child->GetAttributeValue("value");
        if (name == "Title") {
            if (!value) {
                VM_ASSERT_FAILED("invalid title node") << "";
                return false;
            }
            title = value;
            continue;
        }
        int32_t* intTarget = name == "EndBehavior"           ? &endBehavior
                             : name == "WidescreenMode"      ? &widescreenMode
                             : name == "PresetResolution"    ? &presetResolution
                             : name == "ViewportGuidesFlags" ? &viewportGuidesFlags
                                                             : nullptr;
        bool* flagTarget = name == "ShowSetup" ? &showSetup : name == "FadeLoader" ? &fadeLoader
                           : name == "LoopMusic" ? &loopMusic : nullptr;
        const bool list = name == "ProgRes" || name == "PingPong";
        if (!intTarget && !flagTarget && !list)
            continue;
        if (!value) {
            VM_ASSERT_FAILED("invalid attribute") << "";
            return false;
        }
        if (intTarget) {
            *intTarget = ReadInt(value);
        } else if (flagTarget) {
            *flagTarget = ReadFlag(value);
        } else if (name == "ProgRes") {
            progressResourceIds.clear();
            for (const std::string& piece : Core::SplitString(value, ","))
                progressResourceIds.push_back(ReadInt(piece.c_str()));
        } else {
            const std::vector<std::string> pieces = Core::SplitString(value, ",");
            if (!pieces.empty())
                pingPong[0] = ReadInt(pieces[0].c_str());
            if (pieces.size() > 1)
                pingPong[1] = ReadInt(pieces[1].c_str());
        }
    }
    return true;
}

} // namespace Vellamorph::FXBase
