#include "Vellamorph-Core/Core/System/BaseNode.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemoryPoolAllocator.h"

#include <cstring>

namespace Vellamorph::Core {

namespace {

// The single-precision epsilon of the time tests, widened to double.
constexpr double kTimeEpsilon = static_cast<double>(1e-6f);

struct NodePools {
    MemoryPoolAllocator* pools[3] = {};
    MemoryPoolAllocator* current = nullptr;
};

NodePools& Pools()
{
    static NodePools pools;
    return pools;
}

} // namespace

BaseNode::BaseNode()
{
    auto& shared = Pools();
    if (!shared.pools[0]) {
        // Created with the first node, whose reference is the one the pools start with.
        shared.pools[0] = new MemoryPoolAllocator(4096, 256);
        shared.pools[1] = new MemoryPoolAllocator(136, 8192);
        shared.pools[2] = new MemoryPoolAllocator(648, 8192);
    } else {
        for (auto* pool : shared.pools)
            pool->AddRef();
    }
}

BaseNode::~BaseNode()
{
    auto& shared = Pools();
    bool gone = false;
    for (auto*& pool : shared.pools)
        if (pool && pool->Release() == 0) {
            pool = nullptr;
            gone = true;
        }
    if (gone)
        shared.current = nullptr;  // never leave the current pool pointing at a deleted pool
}

bool BaseNode::IsKindOf(uint64_t) const
{
    return false;
}

uint64_t BaseNode::GetTypeId() const
{
    return kTypeId;
}

Envelope* BaseNode::FindEnvelope(const char*)
{
    return nullptr;
}

NodeInput* BaseNode::FindNodeInput(const char*)
{
    return nullptr;
}

BaseNode* BaseNode::CreateClone()
{
    VM_ASSERT_FAILED("false") << "Error: should never fall through to Core::BaseNode::CreateClone()";
    return nullptr;
}

void BaseNode::OnInputsChanged()
{
}

void BaseNode::UseNodePool()
{
    Pools().current = Pools().pools[0];
}

void BaseNode::ClearNodePool()
{
    Pools().current = nullptr;
}

MemoryPoolAllocator* BaseNode::GetCurrentNodePool()
{
    return Pools().current;
}

MemoryPoolAllocator* BaseNode::GetNodePool(int index)
{
    return index >= 0 && index < 3 ? Pools().pools[index] : nullptr;
}

bool BaseNode::SegmentHolds(const TimeSegment& s, double t) const
{
    return t >= s.start - kTimeEpsilon && t < s.end - kTimeEpsilon;
}

bool BaseNode::IsActiveAtTime(double time) const
{
    if (!(flags & kFlagTimeLimited))
        return true;
    if (m_segments.Count() > 0) {
        const double t = time + startTime;
        for (uint32_t i = 0; i < m_segments.Count(); ++i)
            if (SegmentHolds(m_segments[i], t))
                return true;
        return false;
    }
    return time >= -kTimeEpsilon && time < endTime - startTime - kTimeEpsilon;
}

double BaseNode::GetTimeOffsetAtTime(double time) const
{
    if (!(flags & kFlagTimeLimited))
        return 0.0;
    const double t = time + startTime;
    for (uint32_t i = 0; i < m_segments.Count(); ++i)
        if (SegmentHolds(m_segments[i], t))
            return m_segments[i].offset;
    return defaultOffset;
}

void BaseNode::AddTimeSegment(double start, double end, double offset)
{
    m_segments.PushBack(TimeSegment{start, end, offset});
}

void BaseNode::ClearTimeSegments()
{
    m_segments.Clear();
}

void BaseNode::SetName(const char* name)
{
    if (!name)
        name = "";
    const size_t n = strnlen(name, kMaxNameLength);
    std::memcpy(m_name, name, n);
    m_name[n] = '\0';
}

} // namespace Vellamorph::Core
