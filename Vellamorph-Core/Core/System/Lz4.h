#pragma once
// Raw LZ4 blocks (no frame header, no checksum). Callers keep the uncompressed size in their
// own headers. Sizes follow the source pointer; the results are the library's, unchanged.
#include <cstdint>

namespace Vellamorph::Core {

// Bytes written, or a negative value for a malformed block or one that does not fit.
int32_t Lz4Decompress(const void* source, int32_t compressedSize, void* destination, int32_t capacity);
// Compressed size, or 0 when the destination is too small.
int32_t Lz4Compress(const void* source, int32_t size, void* destination, int32_t capacity);

} // namespace Vellamorph::Core
