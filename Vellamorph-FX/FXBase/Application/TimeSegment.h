#pragma once
// One interval [start, end) in ticks of a layer's or node's time, with its start offset,
// two anchor flags, an identifier unique within its Time, a name and an optional group of
// per-segment properties (one counted reference). Segments come from a pool of fixed-size
// blocks, as a project load makes one for every node.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class PropertyGroup;
class SaveContext;
class Time;

class TimeSegment {
public:
    TimeSegment();
    virtual ~TimeSegment();
    TimeSegment(const TimeSegment&) = delete;
    TimeSegment& operator=(const TimeSegment&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Refused (false) unless forced when the segment would be 1 tick long or shorter.
    bool SetStart(int32_t newStart, bool force);
    bool SetEnd(int32_t newEnd, bool force);
    // A range shorter than 1 tick becomes 1 tick long.
    void SetRange(int32_t newStart, int32_t newEnd);
    void SetStartOffset(int32_t value) { startOffset = value; }
    void SetAnchors(bool first, bool second) { anchors = (first ? 1 : 0) + (second ? 2 : 0); }
    void Move(int32_t delta);
    int32_t SegmentToGlobal(int32_t time) const;
    int32_t GlobalToSegment(int32_t time) const;
    // Start, end, offset, name, anchors and uid; no property group, no owner.
    TimeSegment* Clone() const;
    void SetOwner(Time* time) { owner = time; }
    void SetName(const std::string& text) { name = text; }
    void SetPropertyGroup(PropertyGroup* group);

    bool SaveXml(SaveContext* context) const;
    bool LoadXml(DocumentLoadContext* context);

    PropertyGroup* propertyGroup = nullptr;
    int32_t start = 0;
    int32_t end = 500;
    int32_t startOffset = 0;
    int32_t anchors = 0;
    int32_t uid = 0;
    Time* owner = nullptr;
    std::string name;
};

} // namespace Vellamorph::FXBase
