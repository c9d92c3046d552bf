#pragma once
// One GPU query on the render device's immediate context: begun, ended, and then waited for
// (at most 5 seconds) to read its data. Main thread only.
#include "Platform/GPU/GPUTypes.h"

#include <cstdint>

namespace Vellamorph::Platform {
class Query;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class Query {
public:
    Query() = default;
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Create(Platform::QueryType type);
    void Begin();
    void End();
    // Waits for the data of an ended query; false after 5 seconds, without a context, or
    // when nothing is pending.
    bool Sync();

    bool IsCreated() const { return m_query != nullptr; }
    // The data of the last successful Sync (8 bytes for a timestamp, 16 for a disjoint
    // record).
    const uint8_t* GetData() const { return m_data; }
    uint64_t GetValue() const;

private:
    Platform::Query* m_query = nullptr;
    bool m_pending = false;
    alignas(8) uint8_t m_data[16] = {};
};

} // namespace Vellamorph::D3D11
