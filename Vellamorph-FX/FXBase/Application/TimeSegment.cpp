#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"

namespace Vellamorph::FXBase {

namespace {
Core::BlockPoolExitRelease<TimeSegment> g_segmentPoolExitRelease;
} // namespace

void* TimeSegment::operator new(std::size_t size)
{
    return Core::NewPooled<TimeSegment>(size);
}

void TimeSegment::operator delete(void* p, std::size_t size) noexcept
{
    Core::DeletePooled<TimeSegment>(p, size);
}

TimeSegment::TimeSegment() = default;

TimeSegment::~TimeSegment()
{
    Core::SafeRelease(propertyGroup);
}

bool TimeSegment::SetStart(int32_t newStart, bool force)
{
    if (!force && static_cast<int64_t>(end) - newStart <= 1)
        return false;
    startOffset = SaturateToInt32(static_cast<int64_t>(startOffset) + newStart - start);
    start = newStart;
    return true;
}

bool TimeSegment::SetEnd(int32_t newEnd, bool force)
{
    if (!force && static_cast<int64_t>(newEnd) - start <= 1)
        return false;
    end = newEnd;
    return true;
}

void TimeSegment::SetRange(int32_t newStart, int32_t newEnd)
{
    start = newStart;
    end = newEnd;
    if (static_cast<int64_t>(end) - start < 1)
        end = SaturateToInt32(static_cast<int64_t>(start) + 1);
}

void TimeSegment::Move(int32_t delta)
{
    start = SaturateToInt32(static_cast<int64_t>(start) + delta);
    end = SaturateToInt32(static_cast<int64_t>(end) + delta);
}

int32_t TimeSegment::SegmentToGlobal(int32_t time) const
{
    return SaturateToInt32(static_cast<int64_t>(time) + start);
}

int32_t TimeSegment::GlobalToSegment(int32_t time) const
{
    return SaturateToInt32(static_cast<int64_t>(time) - start);
}

TimeSegment* TimeSegment::Clone() const
{
    TimeSegment* copy = new TimeSegment();
    copy->start = start;
    copy->end = end;
    copy->startOffset = startOffset;
    copy->name = name;
    copy->anchors = anchors;
    copy->uid = uid;
    return copy;
}

void TimeSegment::SetPropertyGroup(PropertyGroup* group)
{
    if (group)
        group->AddRef();
    Core::SafeRelease(propertyGroup);
    propertyGroup = group;
}

bool TimeSegment::SaveXml(SaveContext* context) const
{
    Core::Stream* stream = SaveStream(context, "invalid saveContext");
    if (!stream)
        return false;
    Core::Stream& s = *stream;
    if (name.empty())
        Core::Stream::Printf(s, "\t<Segment start=\"%d\" end=\"%d\" startOffset=\"%d\" anchors=\"%d\" uid=\"%d\" />\n",
                             start, end, startOffset, anchors, uid);
    else
        Core::Stream::Printf(s,
                             "\t<Segment start=\"%d\" end=\"%d\" startOffset=\"%d\" anchors=\"%d\" uid=\"%d\" "
                             "name=\"%s\"/>\n",
                             start, end, startOffset, anchors, uid, Core::XmlEscape(name).c_str());
    return true;
}

bool TimeSegment::LoadXml(DocumentLoadContext* context)
{
    const Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    const char* startText = element->GetAttributeValue("start");
    const char* endText = element->GetAttributeValue("end");
    if (!startText || !endText) {
        VM_ASSERT_FAILED("false") << "invalid timeSegment";
        return false;
    }
    start = ParseInt32(startText);
    end = ParseInt32(endText);
    if (const char* offsetText = element->GetAttributeValue("startOffset"))
        startOffset = ParseInt32(offsetText);
    return true;
}

} // namespace Vellamorph::FXBase
