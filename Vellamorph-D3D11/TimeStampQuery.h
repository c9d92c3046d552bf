#pragma once
// A GPU timestamp with the frequency that converts it to seconds: a timestamp query and a
// timestamp-disjoint query issued together. Reference counted; main thread only.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-D3D11/Query.h"

#include <cstdint>

namespace Vellamorph::D3D11 {

class TimeStampQuery : public Core::RefCounter {
public:
    // Makes both queries; a failure is logged and the query stays unusable.
    bool Create();
    void Issue();
    // Waits for both queries and keeps what they delivered; true only when both did.
    bool Sync();

    uint64_t GetTimeStamp() const { return m_timeStamp; }
    uint64_t GetFrequency() const { return m_frequency; }

private:
    Query m_timeStampQuery;
    Query m_disjointQuery;
    uint64_t m_timeStamp = 0;
    uint64_t m_frequency = 0;
};

} // namespace Vellamorph::D3D11
