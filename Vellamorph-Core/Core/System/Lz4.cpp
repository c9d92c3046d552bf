#include "Vellamorph-Core/Core/System/Lz4.h"

#include <lz4.h>

namespace Vellamorph::Core {

int32_t Lz4Decompress(const void* source, int32_t compressedSize, void* destination, int32_t capacity)
{
    return LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination), compressedSize,
                               capacity);
}

int32_t Lz4Compress(const void* source, int32_t size, void* destination, int32_t capacity)
{
    return LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination), size, capacity);
}

} // namespace Vellamorph::Core
