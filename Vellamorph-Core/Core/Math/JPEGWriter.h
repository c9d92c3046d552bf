#pragma once
// Encodes a caller's pixels (not owned) as a baseline JPEG into a caller's buffer through
// libjpeg-turbo. One channel is grey; any other count is read as RGBA8 with alpha ignored.
#include <cstdint>

namespace Vellamorph::Core {

class JPEGWriter {
public:
    // Subsampling codes: 0 Y only (grey), 1 H1V1 (4:4:4), 2 H2V1 (4:2:2), 3 H2V2 (4:2:0).
    enum Subsampling { kYOnly = 0, kH1V1 = 1, kH2V1 = 2, kH2V2 = 3 };

    bool SetImage(const void* pixels, uint32_t width, uint32_t height, uint32_t bitDepth, uint32_t channels);
    // size: capacity on entry, the JPEG's length on success. Subsampling 0 means Y only for
    // one channel and H2V2 otherwise; twoPass builds optimised Huffman tables. False when the
    // encoder fails or the file does not fit.
    bool Encode(void* buffer, uint32_t& size, int quality, int subsampling, bool twoPass);

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    uint32_t bitDepth = 8;
    const uint8_t* pixels = nullptr;
};

} // namespace Vellamorph::Core
