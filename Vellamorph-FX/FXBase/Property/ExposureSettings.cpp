#include "Vellamorph-FX/FXBase/Property/ExposureSettings.h"

#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

namespace Vellamorph::FXBase {

void ExposureSettings::MarkExported(const Property* owner)
{
    if (isExported || !owner)
        return;
    if (name.empty())
        name = owner->GetLabel();
    if (groupName.empty())
        groupName = "Default Group";
    if (uniqueId.empty()) {
        if (const Node* node = owner->GetNode())
            uniqueId = owner->GetLabel() + "::" + owner->group->name + "::" + node->GetGuid();
    }
    if (owner->HasFlag(kUserMinMax)) {
        minVal = owner->userMin;
        maxVal = owner->userMax;
    } else if (owner->GetPropertyType() == Property::kTypeNumber) {
        const auto* number = static_cast<const PropertyNumber*>(owner);
        minVal = number->rangeMin;
        maxVal = number->rangeMax;
    } else {
        minVal = owner->exposeRangeMin;
        maxVal = owner->exposeRangeMax;
    }
    isExported = true;
}

void ExposureSettings::RebuildUniqueId(const Property* owner)
{
    if (!owner)
        return;
    uniqueId = owner->name + "::" + (owner->group ? owner->group->name : std::string()) + "::" + NewGuidText();
}

void ExposureSettings::WriteXml(const char* elementName, Core::Stream& stream) const
{
    Core::Stream::Printf(stream,
                         "\t\t\t\t\t<%s isExported=\"%d\" name=\"%s\" groupName=\"%s\" uniqueId=\"%s\" sortKey=\"%d\" "
                         "isReadable=\"%d\" dmxOffset=\"%d\" dmx16=\"%d\" minVal=\"%f\"  maxVal=\"%f\" />\n",
                         elementName, isExported ? 1 : 0, Core::XmlEscape(name).c_str(),
                         Core::XmlEscape(groupName).c_str(), Core::XmlEscape(uniqueId).c_str(), sortKey, isReadable,
                         dmxOffset, dmx16, minVal, maxVal);
}

} // namespace Vellamorph::FXBase
