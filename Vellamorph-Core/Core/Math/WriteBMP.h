#pragma once
// Writes RGBA8 pixels (top row first) as a bottom-up 24-bit uncompressed BMP; alpha is dropped.
#include <cstdint>

namespace Vellamorph::Core {

class Stream;

// False when the file would exceed 4 GB or the stream takes fewer bytes than written.
bool WriteBMP(const void* pixels, uint32_t width, uint32_t height, Stream& stream);

} // namespace Vellamorph::Core
