#pragma once
// The index buffer an immediate context's indexed draws read: the buffer, its index format
// (57 R16_UINT or 42 R32_UINT) and a byte offset. Kept beside the context until the draw
// state joins it. The binding borrows the buffer: the caller keeps it alive while bound and
// unbinds it (null) before releasing it. Main thread only.
#include <cstdint>

namespace Vellamorph::Platform {

class Buffer;
class ImmediateContext;

struct IndexBufferBinding {
    Buffer* buffer = nullptr;
    uint32_t format = 0;
    uint32_t offset = 0;
};

void IASetIndexBuffer(ImmediateContext* context, Buffer* buffer, uint32_t format, uint32_t offset);
IndexBufferBinding IAGetIndexBuffer(const ImmediateContext* context);

} // namespace Vellamorph::Platform
