#pragma once
// The time segments of one layer or node, kept ordered by start, and the conversions
// between the enclosing time and the owner's local time (which runs on through the gaps:
// local = outer - start of the first segment). Owns its segments. The first two segment
// pointers are held inline, as almost every owner has one segment.
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class Layer;
class Node;
class SaveContext;
class TimeSegment;

class Time {
public:
    Time();
    virtual ~Time();
    Time(const Time&) = delete;
    Time& operator=(const Time&) = delete;

    void SetLayer(Layer* owner) { layer = owner; }
    void SetNode(Node* owner) { node = owner; }

    uint32_t GetNumSegments() const { return segments.count; }
    TimeSegment* GetSegment(uint32_t index) const;
    bool AddSegment(TimeSegment* segment);
    bool RemoveSegment(TimeSegment* segment);
    bool DetachSegment(TimeSegment* segment);
    void RemoveAllSegments();
    void RemoveDuplicateSegments();
    void SortSegments();
    bool HasMultipleSegments() const { return segments.count > 1; }

    int32_t GetStart() const;
    int32_t GetEnd() const;
    // 0 without segments.
    int32_t GetDuration() const;
    int32_t GetStartOffset() const;
    TimeSegment* GetEarliestSegment() const;
    TimeSegment* GetLatestSegment() const;

    bool IsActive(double time) const;
    bool IsActive(int32_t time) const;
    int32_t GlobalToLocal(int32_t time, bool* inRange = nullptr) const;
    double GlobalToLocal(double time) const;
    int32_t LocalToGlobal(int32_t localTime, bool* inRange = nullptr) const;
    // Converts every segment between time bases; non-positive bases are refused (false).
    bool Rescale(int32_t oldBase, int32_t newBase);

    bool SaveXml(SaveContext* context) const;
    bool LoadXml(DocumentLoadContext* context);

    Layer* layer = nullptr;
    Node* node = nullptr;
    Core::Array<TimeSegment*> segments;

private:
    static constexpr uint32_t kInlineSegments = 2;

    int32_t FirstStart() const;
    std::string FreeSegmentName() const;
    void DropSegmentGroup(TimeSegment* segment);
    void EraseAt(uint32_t index);

    TimeSegment* m_inlineSegments[kInlineSegments] = {};
};

} // namespace Vellamorph::FXBase
