#include "Vellamorph-FX/FXBase/Application/ExportVideoProfile.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

ExportVideoProfile::ExportVideoProfile()
{
    for (int32_t i = 0; i < kNumAovs; ++i) {
        aovTypes[i] = -1;
        aovCodes[i] = 0;
    }
}

void ExportVideoProfile::Reset()
{
    const bool keptSelected = selected;
    std::string keptName = name;
    std::string keptLabel = label;
    *this = ExportVideoProfile();
    selected = keptSelected;
    name = std::move(keptName);
    label = std::move(keptLabel);
}

void ExportVideoProfile::EnsureGuid()
{
    if (guid.empty())
        guid = NewGuidText();
}

const char* ExportVideoProfile::GetExportTypeName(int32_t exportType)
{
    switch (exportType) {
    case 0: return "Quicktime GPU (.mov)";
    case 1: return "Quicktime for Windows (.mov)";
    case 2: return "Windows Media (.avi)";
    case 3: return "Image Frame Sequence (.png, .jpg, .tga, .exr)";
    case 4: return "Animated Gif (.gif)";
    case 5: return "Windows Media 2.0 (.avi)";
    case 6: return "MP4 (.mp4)";
    default: return "Unknown";
    }
}

bool ExportVideoProfile::SaveXml(SaveContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("invalid saveCtx") << "";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("invalid scriptStream") << "";
        return false;
    }
    EnsureGuid();
    const std::string file = filename.empty() ? std::string() : Core::XmlEscape(Core::WideToEscapedString(filename));
    Core::Stream& s = *context->scriptStream;
    Core::Stream::Printf(s,
                         "\t\t<ExportVideoProfile filename=\"%s\" guid=\"%s\" version=\"%d\" name=\"%s\" width=\"%d\" "
                         "height=\"%d\" maxFrames=\"%d\" fps=\"%f\" renderMode=\"%d\" exportType=\"%d\" codec=\"%d\" "
                         "frameCodec=\"%d\" quality=\"%d\" startTime=\"%d\" endTime=\"%d\" alphaEnabled=\"%d\" "
                         "audioEnabled=\"%d\" audioOffset=\"%d\" motionBlurFrames=\"%d\" simulationRateScale=\"%d\" "
                         "aaFrames=\"%d\" motionBlurAmount=\"%f\" allowLooping=\"%d\"",
                         file.c_str(), guid.c_str(), 1, name.c_str(), width, height, maxFrames, fps, renderMode,
                         exportType, codec, frameCodec, quality, startTime, endTime, alphaEnabled ? 1 : 0,
                         audioEnabled ? 1 : 0, audioOffset, motionBlurFrames, simulationRateScale, aaFrames,
                         motionBlurAmount, allowLooping ? 1 : 0);
    if (!cameraNodeGUID.empty())
        Core::Stream::Printf(s, " cameraNodeGUID=\"%s\"", cameraNodeGUID.c_str());
    Core::Stream::Printf(s,
                         " prerollEnabled=\"%d\" prerollDuration=\"%d\" autoPreroll=\"%d\" raytracePasses=\"%d\" "
                         "upscaleMode=\"%d\" aiUpscale=\"%d\" useViewportRenderer=\"%d\" tileGBuffers=\"%d\" "
                         "colourProfile=\"%d\" aovsEnabled=\"%d\" versionTagMode=\"%d\" >\n",
                         prerollEnabled ? 1 : 0, prerollDuration, autoPreroll, raytracePasses, upscaleMode, aiUpscale,
                         useViewportRenderer, tileGBuffers, colourProfile, aovsEnabled, versionTagMode);
    for (int32_t i = 0; i < kNumAovs; ++i) {
        if (aovTypes[i] != -1)
            Core::Stream::Printf(s, "\t\t\t<ExportVideoProfileAov index=\"%d\" type=\"%d\" codec4cc=\"%d\" />\n", i,
                                 aovTypes[i], aovCodes[i]);
    }
    Core::Stream::Printf(s, "\t\t</ExportVideoProfile>\n");
    return true;
}

void ExportVideoProfile::ReadStreamElement(int32_t count, const char** attributes, int32_t fileTimeBase,
                                           int32_t documentTimeBase)
{
    struct IntField {
        const char* name;
        int32_t ExportVideoProfile::*member;
    };
    static const IntField kInts[] = {
        {"width", &ExportVideoProfile::width},
        {"height", &ExportVideoProfile::height},
        {"maxFrames", &ExportVideoProfile::maxFrames},
        {"renderMode", &ExportVideoProfile::renderMode},
        {"exportType", &ExportVideoProfile::exportType},
        {"codec", &ExportVideoProfile::codec},
        {"frameCodec", &ExportVideoProfile::frameCodec},
        {"quality", &ExportVideoProfile::quality},
        {"audioOffset", &ExportVideoProfile::audioOffset},
        {"motionBlurFrames", &ExportVideoProfile::motionBlurFrames},
        {"simulationRateScale", &ExportVideoProfile::simulationRateScale},
        {"aaFrames", &ExportVideoProfile::aaFrames},
        {"prerollDuration", &ExportVideoProfile::prerollDuration},
        {"autoPreroll", &ExportVideoProfile::autoPreroll},
        {"raytracePasses", &ExportVideoProfile::raytracePasses},
        {"aiUpscale", &ExportVideoProfile::aiUpscale},
        {"useViewportRenderer", &ExportVideoProfile::useViewportRenderer},
        {"tileGBuffers", &ExportVideoProfile::tileGBuffers},
        {"colourProfile", &ExportVideoProfile::colourProfile},
        {"versionTagMode", &ExportVideoProfile::versionTagMode},
        {"aovsEnabled", &ExportVideoProfile::aovsEnabled},
    };
    struct FlagField {
        const char* name;
        bool ExportVideoProfile::*member;
    };
    static const FlagField kFlags[] = {
        {"alphaEnabled", &ExportVideoProfile::alphaEnabled},
        {"audioEnabled", &ExportVideoProfile::audioEnabled},
        {"allowLooping", &ExportVideoProfile::allowLooping},
        {"prerollEnabled", &ExportVideoProfile::prerollEnabled},
    };
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* key = attributes[i];
        const char* value = attributes[i + 1];
        bool done = false;
        for (const IntField& f : kInts) {
            if (NameIs(key, f.name)) {
                this->*f.member = ReadInt(value);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        for (const FlagField& f : kFlags) {
            if (NameIs(key, f.name)) {
                this->*f.member = ReadFlag(value);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        if (NameIs(key, "fps"))
            fps = ReadDouble(value);
        else if (NameIs(key, "motionBlurAmount"))
            motionBlurAmount = ReadDouble(value);
        else if (NameIs(key, "cameraNodeGUID"))
            cameraNodeGUID = value;
        else if (NameIs(key, "filename"))
            filename = Core::EscapedStringToWide(Core::XmlUnescape(value));
        else if (NameIs(key, "startTime"))
            startTime = ConvertTime(ReadInt(value), documentTimeBase, fileTimeBase);
        else if (NameIs(key, "endTime"))
            endTime = ConvertTime(ReadInt(value), documentTimeBase, fileTimeBase);
    }
}

void ExportVideoProfile::ReadStreamAov(int32_t count, const char** attributes)
{
    bool hasIndex = false;
    uint32_t index = 0;
    int32_t type = -1;
    int32_t code = 0;
    for (int32_t i = 0; i + 1 < count; i += 2) {
        if (NameIs(attributes[i], "index")) {
            index = static_cast<uint32_t>(ReadInt(attributes[i + 1]));
            hasIndex = true;
        } else if (NameIs(attributes[i], "type")) {
            type = ReadInt(attributes[i + 1]);
        } else if (NameIs(attributes[i], "codec4cc")) {
            code = ReadInt(attributes[i + 1]);
        }
    }
    if (!hasIndex || index >= static_cast<uint32_t>(kNumAovs))
        return;
    aovTypes[index] = type;
    aovCodes[index] = code;
}

bool ExportVideoProfile::LoadXml(Core::XmlNode* node)
{
    if (!node)
        return false;
    if (node->GetNumChildren() > 0)
        node = node->GetChild(0);
    if (!node)
        return false;
    const char* version = node->GetAttributeValue("version");
    if (!version || ReadInt(version) <= 0)
        return false;
    auto text = [&](const char* key, std::string& out) {
        if (const char* v = node->GetAttributeValue(key))
            out = v;
    };
    auto integer = [&](const char* key, int32_t& out) {
        if (const char* v = node->GetAttributeValue(key))
            out = ReadInt(v);
    };
    auto flag = [&](const char* key, bool& out) {
        if (const char* v = node->GetAttributeValue(key))
            out = ReadFlag(v);
    };
    auto flagInt = [&](const char* key, int32_t& out) {
        if (const char* v = node->GetAttributeValue(key))
            out = ReadFlag(v) ? 1 : 0;
    };
    auto atLeastOne = [&](const char* key, int32_t& out) {
        if (const char* v = node->GetAttributeValue(key)) {
            const int32_t n = ReadInt(v);
            out = n < 2 ? 1 : n;
        }
    };
    text("name", name);
    text("guid", guid);
    integer("width", width);
    integer("height", height);
    integer("renderMode", renderMode);
    integer("exportType", exportType);
    integer("codec", codec);
    integer("frameCodec", frameCodec);
    integer("quality", quality);
    integer("audioOffset", audioOffset);
    integer("motionBlurFrames", motionBlurFrames);
    integer("simulationRateScale", simulationRateScale);
    integer("aaFrames", aaFrames);
    integer("prerollDuration", prerollDuration);
    integer("autoPreroll", autoPreroll);
    integer("colourProfile", colourProfile);
    integer("startTime", startTime);
    integer("endTime", endTime);
    if (const char* v = node->GetAttributeValue("fps"))
        fps = ReadDouble(v);
    if (const char* v = node->GetAttributeValue("motionBlurAmount"))
        motionBlurAmount = ReadDouble(v);
    flag("alphaEnabled", alphaEnabled);
    flag("audioEnabled", audioEnabled);
    flag("allowLooping", allowLooping);
    flag("prerollEnabled", prerollEnabled);
    flagInt("useViewportRenderer", useViewportRenderer);
    flagInt("tileGBuffers", tileGBuffers);
    text("cameraNodeGUID", cameraNodeGUID);
    atLeastOne("raytracePasses", raytracePasses);
    atLeastOne("aiUpscale", aiUpscale);
    EnsureGuid();
    return true;
}

} // namespace Vellamorph::FXBase
