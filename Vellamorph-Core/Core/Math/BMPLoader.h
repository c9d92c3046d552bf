#pragma once
// Reads uncompressed 8-, 24- and 32-bit BMP files into RGBA8 pixels, top row first, that
// the loader owns. Every size in the header is checked against the bytes the stream holds.
#include <cstdint>

namespace Vellamorph::Core {

class Stream;

class BMPLoader {
public:
    BMPLoader() = default;
    ~BMPLoader();
    BMPLoader(const BMPLoader&) = delete;
    BMPLoader& operator=(const BMPLoader&) = delete;

    bool Load(Stream& stream);

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* pixels = nullptr;
};

} // namespace Vellamorph::Core
