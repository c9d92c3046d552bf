#pragma once
// One way of publishing a property (remote control, embedding host, render parameters, VFX
// blocks): its label, group, unique id, order key, DMX placement and range.
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class Property;

enum ExposureKind : int32_t {
    kExposureExposed = 0,
    kExposureEmbedded = 1,
    kExposureRender = 2,
    kExposureVFXBlock = 3,
    kNumExposureKinds = 4,
};

class ExposureSettings {
public:
    ExposureSettings() = default;
    ExposureSettings(const ExposureSettings&) = default;
    ExposureSettings& operator=(const ExposureSettings&) = default;

    // Fills the empty label, group and unique id and the range from the owner, then marks
    // the record exported; an exported record is left alone.
    void MarkExported(const Property* owner);
    // unique id = owner name :: group name :: a new GUID.
    void RebuildUniqueId(const Property* owner);
    void WriteXml(const char* elementName, Core::Stream& stream) const;

    std::string name;
    std::string groupName;
    std::string uniqueId;
    int32_t sortKey = 0;
    int32_t dmxOffset = -1;
    int32_t dmx16 = 0;
    int32_t isReadable = 0;
    float minVal = -1000.0f;
    float maxVal = 1000.0f;
    bool isExported = false;
};

} // namespace Vellamorph::FXBase
