#pragma once
// The engine-neutral base of every engine node: time range and time segments, the flag word,
// four transforms for the scene graph, a short name, ordering keys and the first virtual
// operations. Every node holds a reference on three process-wide memory pools, made by the
// first node and deleted with the last. Main thread only; nothing here is locked.
#include "Vellamorph-Core/Core/Math/Matrix44.h"
#include "Vellamorph-Core/Core/System/InlineArray.h"

#include <cstdint>

namespace Vellamorph::Core {

class Envelope;
class MemoryPoolAllocator;
class NodeInput;

struct TimeSegment {
    double start = 0.0;
    double end = 0.0;
    double offset = 0.0;
};

class BaseNode {
public:
    enum Flags : uint32_t {
        kFlagEnabled = 1,
        kFlagChanged = 4,
        kFlagTimeLimited = 8,  // active only inside its time range or segments
    };
    static constexpr uint32_t kMaxNameLength = 39;
    static constexpr uint64_t kTypeId = 1;

    BaseNode();
    virtual ~BaseNode();
    BaseNode(const BaseNode&) = delete;
    BaseNode& operator=(const BaseNode&) = delete;

    virtual bool IsKindOf(uint64_t typeId) const;
    virtual uint64_t GetTypeId() const;
    virtual Envelope* FindEnvelope(const char* name);
    virtual NodeInput* FindNodeInput(const char* name);
    // Every concrete class overrides it; the base reports the fall-through and yields null.
    virtual BaseNode* CreateClone();
    virtual void OnInputsChanged();

    // The first shared pool (4096-byte elements) as the current node pool, or none.
    static void UseNodePool();
    static void ClearNodePool();
    static MemoryPoolAllocator* GetCurrentNodePool();
    // The shared pools while any node exists: 0 (4096, 256), 1 (136, 8192), 2 (648, 8192).
    static MemoryPoolAllocator* GetNodePool(int index);

    // time is node-local, in seconds.
    bool IsActiveAtTime(double time) const;
    double GetTimeOffsetAtTime(double time) const;
    void AddTimeSegment(double start, double end, double offset);
    void ClearTimeSegments();
    uint32_t GetNumTimeSegments() const { return m_segments.Count(); }
    const TimeSegment& GetTimeSegment(uint32_t index) const { return m_segments[index]; }

    // Longer names are cut to kMaxNameLength characters.
    void SetName(const char* name);
    const char* GetName() const { return m_name; }

    Matrix44 transforms[4];
    double startTime = 0.0;
    double endTime = 0.0;
    double defaultOffset = 0.0;
    uint32_t flags = 0x809;
    int32_t documentTag = 0;
    int32_t orderKey1 = 0;  // SortConnections orders by this, then orderKey2
    int32_t orderKey2 = 0;

private:
    bool SegmentHolds(const TimeSegment& s, double t) const;

    InlineArray<TimeSegment, 4> m_segments;
    char m_name[kMaxNameLength + 1] = {};
};

} // namespace Vellamorph::Core
