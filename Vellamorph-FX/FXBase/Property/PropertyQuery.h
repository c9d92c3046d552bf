#pragma once
// One property-UI question: the asker sets the kind and the property, the owning node's
// QueryPropertyUI chain fills the answer fields. The record owns its lists and texts; the
// class texts listed in resourceClasses belong to the answerer.
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-FX/FXBase/Property/EnumItem.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class Property;

class PropertyQuery {
public:
    enum Kind : int32_t {
        kChannelNames = 1,
        kEnumItems = 2,
        kAnimatable = 3,
        kWidget = 4,
        kKind5 = 5,
        kRange = 6,
        kResourceClasses = 7,
        kChannelColours = 8,
        kStep = 9,
        kCoefficientCurve = 11,
        kEnabled = 12,
        kComputedValue = 13,
        kEditable = 14,
        kExposureMask = 15,
        kSamples = 16,
        kAngleInDegrees = 17,
        kFromScript = 18,
        kNetworkAddress = 19,
        kFolder = 20,
        kArrayLength = 21,
        kIndent = 22,
        kEditableWhileEmbedding = 23,
        kCurveMode = 25,
        kAxis = 26,
    };
    enum Widget : int32_t {
        kWidgetColour = 1,
        kWidgetGradient = 2,
        kWidgetDropDown = 4,
        kWidgetNumber = 5,
        kWidgetText = 6,
        kWidgetCheckbox = 8,
        kWidgetButton = 9,
        kWidgetTime = 10,
        kWidgetDivider = 17,
        kWidgetSpacer = 23,
        kWidgetMemorySize = 29,
    };

    PropertyQuery(int32_t queryKind, Property* queriedProperty) : kind(queryKind), property(queriedProperty) {}
    ~PropertyQuery() = default;
    PropertyQuery(const PropertyQuery&) = delete;
    PropertyQuery& operator=(const PropertyQuery&) = delete;

    void AddEnumItem(const EnumItem& item) { enumItems.PushBack(item); }

    int32_t kind;
    Property* property;
    Core::Array<const char*> resourceClasses;
    Core::Array<std::string> channelNames;
    Core::Array<EnumItem> enumItems;
    bool animatable = false;
    bool angleInDegrees = false;
    int32_t widget = 0;
    float minimum = 1.17549435e-38f;
    float maximum = 3.40282347e+38f;
    float step = 1.0f;
    Core::Array<Core::Colour> channelColours;
    Core::Array<float> samples;
    double windowStart = 0.0;
    double windowEnd = 0.0;
    bool coefficientCurve = false;
    bool enabled = true;
    bool computedValue = false;
    bool editable = true;
    int32_t exposureMask = 31;
    bool rawSamples = true;
    int32_t arrayLength = 0;
    bool enumFlag = false;
    int32_t indent = 0;
    int32_t curveMode = 1;
    uint64_t reserved = 0;
    std::string buttonText;
    std::string secondButtonText;
    int32_t axis = 0;
};

} // namespace Vellamorph::FXBase
