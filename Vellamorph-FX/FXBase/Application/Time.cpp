#include "Vellamorph-FX/FXBase/Application/Time.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/NumericConversion.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

Time::Time()
{
    segments.Borrow(m_inlineSegments, kInlineSegments);
    segments.count = 0;
}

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

    if (segment->name.empty())
        segment->name = FreeSegmentName();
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

std::string Time::FreeSegmentName() const
{
    // The first of "S1" .. "S<count>" no segment is named: a name is taken when it is "S" and
    // the number's digits as written without leading zeros.
    const uint32_t n = segments.count;
    // Bit i - 1 stands for "Si"; one word covers the usual handful of segments.
    uint64_t word = 0;
    std::vector<uint64_t> words;
    uint64_t* taken = &word;
    if (n > 64) {
        words.assign((size_t(n) + 63) / 64, 0);
        taken = words.data();
    }
    for (const TimeSegment* s : segments) {
        const std::string& name = s->name;
        if (name.size() < 2 || name.size() > 11 || name[0] != 'S' || name[1] == '0')
            continue;
        uint64_t number = 0;
        bool digits = true;
        for (size_t i = 1; i < name.size() && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            number = number * 10 + static_cast<uint64_t>(name[i] - '0');
        }
        if (digits && number <= n)
            taken[(number - 1) / 64] |= uint64_t(1) << ((number - 1) % 64);
    }
    for (uint32_t i = 1; i <= n; ++i) {
        if ((taken[(i - 1) / 64] >> ((i - 1) % 64)) & 1)
            continue;
        char text[12] = {'S'};
        return std::string(text, std::to_chars(text + 1, text + sizeof text, i).ptr);
    }
    return std::string();
}

void Time::SortSegments()
{
    const auto earlier = [](const TimeSegment* a, const TimeSegment* b) { return a->start < b->start; };
    // Insertion sort is stable, so it orders as the stable sort does; the list is short and
    // sorted but for the segment just appended.
    if (segments.count > 32) {
        std::stable_sort(segments.begin(), segments.end(), earlier);
        return;
    }
    for (uint32_t i = 1; i < segments.count; ++i) {
        TimeSegment* moving = segments.data[i];
        uint32_t j = i;
        for (; j > 0 && earlier(moving, segments.data[j - 1]); --j)
            segments.data[j] = segments.data[j - 1];
        segments.data[j] = moving;
    }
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
