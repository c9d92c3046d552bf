#pragma once
// Encodes a caller's pixels (not owned) as a PNG file into a caller's buffer through LodePNG,
// grey or RGBA at 8 or 16 bits per channel, with LodePNG's automatic colour conversion off.
#include <cstdint>

namespace Vellamorph::Core {

class PNGWriter {
public:
    // Colour type 0 (grey) for one channel, else 6 (RGBA).
    bool SetImage(const void* pixels, uint32_t width, uint32_t height, uint32_t bitDepth, uint32_t channels);
    // size: the buffer's capacity on entry, the PNG's length on success. False when LodePNG
    // fails or the file does not fit.
    bool Encode(void* buffer, uint32_t& size);

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    uint32_t bitDepth = 8;
    uint32_t colourType = 6;
    const uint8_t* pixels = nullptr;
};

} // namespace Vellamorph::Core
