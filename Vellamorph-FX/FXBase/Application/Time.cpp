#include "Vellamorph-FX/FXBase/Application/Time.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

namespace Vellamorph::FXBase {

Time::~Time()
{
    RemoveAllSegments();
    segments.FreeStorage();
}

TimeSegment* Time::GetSegment(uint32_t index) const
{
    if (index >= segments.count) {
        VM_ASSERT_FAILED("index < GetNumSegments()") << "index out of bounds";
        return nullptr;
    }
    return segments.data[index];
}

bool Time::AddSegment(TimeSegment* segment)
{
    if (!segment) {
        VM_ASSERT_FAILED("false") << "invalid segment";
        return false;
    }
    segment->SetOwner(this);

    int32_t largest = 0;
    bool clash = false;
    for (const TimeSegment* other : segments) {
        if (other == segment)
            continue;
        largest = std::max(largest, other->uid);
        clash = clash || other->uid == segment->uid;
    }
    if (clash)
        segment->uid = SaturateToInt32(static_cast<int64_t>(largest) + 1);

    if (!segment->propertyGroup && node)
        node->CreateSegmentProperties(segment);

    segments.PushBack(segment);

    if (segment->name.empty()) {
        std::set<std::string> used;
        for (const TimeSegment* s : segments)
            used.insert(s->name);
        for (uint32_t n = 1; n <= segments.count; ++n) {
            std::string candidate = "S" + std::to_string(n);
            if (!used.count(candidate)) {
                segment->name = candidate;
                break;
            }
        }
    }
    SortSegments();
    return true;
}

void Time::DropSegmentGroup(TimeSegment* segment)
{
    // The manager's reference goes with it; the segment still holds its own.
    if (segment->propertyGroup && node)
        node->DeleteGroup(segment->propertyGroup);
}

void Time::EraseAt(uint32_t index)
{
    for (uint32_t i = index + 1; i < segments.count; ++i)
        segments.data[i - 1] = segments.data[i];
    --segments.count;
}

bool Time::RemoveSegment(TimeSegment* segment)
{
    for (uint32_t i = 0; i < segments.count; ++i) {
        if (segments.data[i] == segment) {
            DropSegmentGroup(segment);
            EraseAt(i);
            delete segment;
            return true;
        }
    }
    return false;
}

bool Time::DetachSegment(TimeSegment* segment)
{
    for (uint32_t i = 0; i < segments.count; ++i) {
        if (segments.data[i] == segment) {
            DropSegmentGroup(segment);
            EraseAt(i);
            return true;
        }
    }
    return false;
}

void Time::RemoveAllSegments()
{
    for (TimeSegment* segment : segments) {
        DropSegmentGroup(segment);
        delete segment;
    }
    segments.count = 0;
}

void Time::RemoveDuplicateSegments()
{
    for (uint32_t i = 0; i < segments.count; ++i) {
        uint32_t j = i + 1;
        while (j < segments.count) {
            TimeSegment* later = segments.data[j];
            if (later->start == segments.data[i]->start && later->end == segments.data[i]->end) {
                DropSegmentGroup(later);
                EraseAt(j);
                delete later;
            } else {
                ++j;
            }
        }
    }
}

void Time::SortSegments()
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const TimeSegment* a, const TimeSegment* b) { return a->start < b->start; });
}

int32_t Time::GetStart() const
{
    int32_t result = std::numeric_limits<int32_t>::max();
    for (const TimeSegment* s : segments)
        result = std::min(result, s->start);
    return result;
}

int32_t Time::GetEnd() const
{
    int32_t result = std::numeric_limits<int32_t>::min();
    for (const TimeSegment* s : segments)
        result = std::max(result, s->end);
    return result;
}

int32_t Time::GetDuration() const
{
    if (segments.count == 0)
        return 0;
    return SaturateToInt32(static_cast<int64_t>(GetEnd()) - GetStart());
}

TimeSegment* Time::GetEarliestSegment() const
{
    TimeSegment* best = nullptr;
    for (TimeSegment* s : segments)
        if (!best || s->start < best->start)
            best = s;
    return best;
}

TimeSegment* Time::GetLatestSegment() const
{
    TimeSegment* best = nullptr;
    for (TimeSegment* s : segments)
        if (!best || s->end > best->end)
            best = s;
    return best;
}

int32_t Time::GetStartOffset() const
{
    const TimeSegment* earliest = GetEarliestSegment();
    return earliest ? earliest->startOffset : std::numeric_limits<int32_t>::max();
}

bool Time::IsActive(double time) const
{
    if (node && !node->m_timeSegmentEnabled)
        return true;
    for (const TimeSegment* s : segments)
        if (static_cast<double>(s->start) <= time && time < static_cast<double>(s->end))
            return true;
    return false;
}

bool Time::IsActive(int32_t time) const
{
    if (node && !node->m_timeSegmentEnabled)
        return true;
    for (const TimeSegment* s : segments)
        if (s->start <= time && time < s->end)
            return true;
    return false;
}

int32_t Time::FirstStart() const
{
    return segments.count ? segments.data[0]->start : 0;
}

int32_t Time::GlobalToLocal(int32_t time, bool* inRange) const
{
    const int64_t first = FirstStart();
    const int64_t local = static_cast<int64_t>(time) - first;
    if (inRange) {
        *inRange = false;
        for (const TimeSegment* s : segments)
            if (s->start - first <= local && local <= s->end - first) {
                *inRange = true;
                break;
            }
    }
    return SaturateToInt32(local);
}

double Time::GlobalToLocal(double time) const
{
    return time - static_cast<double>(FirstStart());
}

int32_t Time::LocalToGlobal(int32_t localTime, bool* inRange) const
{
    const int64_t first = FirstStart();
    const int64_t local = localTime;
    if (inRange) {
        *inRange = false;
        for (const TimeSegment* s : segments)
            if (s->start - first <= local && local < s->end - first) {
                *inRange = true;
                break;
            }
    }
    return SaturateToInt32(local + first);
}

bool Time::Rescale(int32_t oldBase, int32_t newBase)
{
    if (oldBase <= 0 || newBase <= 0) {
        VM_WARNING << "Time.Rescale: invalid time base " << oldBase << " -> " << newBase;
        return false;
    }
    for (TimeSegment* s : segments) {
        s->SetRange(ScaleTicks(s->start, newBase, oldBase), ScaleTicks(s->end, newBase, oldBase));
        s->SetStartOffset(ScaleTicks(s->startOffset, newBase, oldBase));
    }
    return true;
}

bool Time::SaveXml(SaveContext* context) const
{
    Core::Stream* s = SaveStream(context, "invalid saveContext");
    if (!s)
        return false;
    Core::Stream::Printf(*s, "\t<Time>\n");
    for (const TimeSegment* s : segments) {
        if (!s->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save timeSegment";
            return false;
        }
    }
    Core::Stream::Printf(*s, "\t</Time>\n");
    return true;
}

bool Time::LoadXml(DocumentLoadContext* context)
{
    const Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    // Every Segment child is read, as the streaming loader does.
    return ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        if (child->name != "Segment")
            return true;
        TimeSegment* segment = new TimeSegment();
        if (!segment->LoadXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to load segment";
            delete segment;
            return false;
        }
        AddSegment(segment);
        return true;
    });
}

} // namespace Vellamorph::FXBase
