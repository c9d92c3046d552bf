// The "Time" group: a view of the node's time segments and its time-segment switch.
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

#include <cstdint>
#include <limits>

namespace Vellamorph::FXBase {

namespace {

struct TimePropertySpec {
    const char* name;
    const char* defaultText;
};

constexpr TimePropertySpec kTimeProperties[] = {
    {"Duration", "0"},
    {"Node Time", "0, 0"},
    {"Duration (Timecode)", "0"},
    {"Duration (Frames)", "0"},
    {"Time Segment Enabled", "1"},
    {"Set Start to Current Time", "0"},
    {"Set End to Current Time", "0"},
};

int32_t Wrapping32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t Saturate32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

PropertyNumber* AsNumber(Property* p)
{
    return p && p->GetPropertyType() == Property::kTypeNumber ? static_cast<PropertyNumber*>(p) : nullptr;
}

} // namespace

void Node::AddTimeProperties()
{
    switch (m_nodeShape) {
    case 1:
    case 12:
    case 13:
    case 16:
    case 22:
    case 24:
        return;
    default:
        break;
    }

    PropertyGroup* group = FindGroup("Time");
    bool created = false;
    if (!group) {
        group = new PropertyGroup("Time");
        group->SetExpanded(false);
        AddGroup(group);
        group->Release();
        created = true;
    }

    PropertyNumber* props[7] = {};
    for (int i = 0; i < 7; ++i) {
        Property* p = group->FindProperty(kTimeProperties[i].name);
        if (!p) {
            p = group->AddIntProperty(kTimeProperties[i].name, kTimeProperties[i].defaultText, nullptr);
            if (p && i == 4) {
                p->AddAlias("Time Bar Enabled");
                p->AddAlias("Show Time Bar");
            }
        }
        props[i] = AsNumber(p);
    }
    PropertyNumber* duration = props[0];
    PropertyNumber* nodeTime = props[1];
    PropertyNumber* timecode = props[2];
    PropertyNumber* frames = props[3];
    PropertyNumber* segmentEnabled = props[4];

    const int32_t start = m_time.GetStart();
    const int32_t end = m_time.GetEnd();
    const int32_t length = Wrapping32(static_cast<int64_t>(end) - start);

    if (nodeTime) {
        int64_t offset = 0;
        if (m_layer && m_layer->time.GetNumSegments() > 0)
            offset = m_layer->time.LocalToGlobal(0);
        nodeTime->SetChannelInt(Wrapping32(start + offset), 0);
        nodeTime->SetChannelInt(Wrapping32(end + offset), 1);
    }
    if (timecode)
        timecode->SetChannelInt(length, 0);

    const Document* document = Document::GetCurrent();
    if (frames && document && document->GetTimeBase() != 0) {
        // 64 bits: a long node at a high frame rate overflows 32.
        const int64_t count = static_cast<int64_t>(length) * document->timelineFps / document->GetTimeBase();
        const int32_t value = Saturate32(count);
        if (created)
            frames->SetRangeMax(static_cast<float>(value));
        frames->SetChannelInt(value, 0);
    }

    if (segmentEnabled)
        segmentEnabled->SetValueFromText(m_timeSegmentEnabled ? "1" : "0");

    if (duration) {
        const char* text = "0";
        if (m_time.GetNumSegments() >= 2) {
            text = "1";
        } else if (m_time.GetNumSegments() == 1) {
            const TimeSegment* only = m_time.GetSegment(0);
            text = (only && (only->anchors & 3) == 3) ? "0" : "1";
        }
        duration->SetValueFromText(text);
    }
}

} // namespace Vellamorph::FXBase
