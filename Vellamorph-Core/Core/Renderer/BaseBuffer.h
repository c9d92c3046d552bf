#pragma once
// A GPU buffer with an optional CPU copy of its data. The CPU block is malloc'ed by whoever
// fills it and owned by the buffer from SetData on; the buffer frees it when it is replaced
// and when the buffer dies.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::Core {

class BaseBuffer : public RefCounter {
public:
    static constexpr int32_t kVertexBuffer = 0;
    static constexpr int32_t kIndexBuffer = 1;

    ~BaseBuffer() override;
    virtual uint32_t GetSizeInBytes() = 0;

    void SetData(void* block);
    void* GetData() const { return m_data; }
    int32_t GetKind() const { return m_kind; }

protected:
    void* m_data = nullptr;
    int32_t m_kind = kVertexBuffer;
};

} // namespace Vellamorph::Core
