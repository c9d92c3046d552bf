#pragma once
// Small builders shared by the codec tests: patterned pixels, PNGs in any colour type, and
// memory streams over byte vectors.
#include "Vellamorph-Core/Core/System/MemStream.h"

#include <lodepng.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace CodecTest {

using Bytes = std::vector<uint8_t>;

inline Bytes Pattern(uint32_t width, uint32_t height, uint32_t channels, uint32_t seed = 1)
{
    Bytes p(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>((i * 37 + seed * 11 + (i / channels) * 3) & 0xFF);
    return p;
}

// Smooth RGBA content that survives JPEG with small errors.
inline Bytes Gradient(uint32_t width, uint32_t height)
{
    Bytes p(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* d = &p[(static_cast<size_t>(y) * width + x) * 4];
            d[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            d[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            d[2] = 128;
            d[3] = 255;
        }
    return p;
}

inline Bytes EncodePng(const Bytes& raw, uint32_t width, uint32_t height, LodePNGColorType type, unsigned bits,
                       LodePNGColorType rawType, unsigned rawBits)
{
    unsigned char* out = nullptr;
    size_t size = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = rawType;
    state.info_raw.bitdepth = rawBits;
    state.info_png.color.colortype = type;
    state.info_png.color.bitdepth = bits;
    state.encoder.auto_convert = 0;
    if (type == LCT_PALETTE) {
        // Palette of 4 colours; the raw data holds the indices.
        const unsigned char colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 8, 7, 100}};
        for (auto& c : colours) {
            lodepng_palette_add(&state.info_png.color, c[0], c[1], c[2], c[3]);
            lodepng_palette_add(&state.info_raw, c[0], c[1], c[2], c[3]);
        }
    }
    const unsigned error = lodepng_encode(&out, &size, raw.data(), width, height, &state);
    lodepng_state_cleanup(&state);
    Bytes result;
    if (!error)
        result.assign(out, out + size);
    free(out);
    return result;
}

// A stream that reads a copy of the bytes.
inline std::unique_ptr<Vellamorph::Core::MemStream> StreamOver(const Bytes& bytes)
{
    auto stream = std::make_unique<Vellamorph::Core::MemStream>();
    if (!bytes.empty()) {
        void* copy = std::malloc(bytes.size());
        std::memcpy(copy, bytes.data(), bytes.size());
        stream->Attach(copy, bytes.size(), 1);
    }
    return stream;
}

} // namespace CodecTest
