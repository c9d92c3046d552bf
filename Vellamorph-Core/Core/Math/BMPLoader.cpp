#include "Vellamorph-Core/Core/Math/BMPLoader.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstring>
#include <new>
#include <vector>

namespace Vellamorph::Core {

namespace {

int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

BMPLoader::~BMPLoader()
{
    delete[] pixels;
}

bool BMPLoader::Load(Stream& stream)
{
    uint8_t header[54] = {};
    const uint64_t got = stream.Read(header, sizeof header);
    if (got < 2 || header[0] != 'B' || header[1] != 'M') {
        VM_WARNING << "Invalid BMP header";
        return false;
    }
    if (got < sizeof header) {
        VM_WARNING << "BMPLoader: header truncated at " << got << " bytes";
        return false;
    }
    const int32_t w = ReadInt32(header + 18);
    const int32_t rawHeight = ReadInt32(header + 22);
    const int bits = header[28] | header[29] << 8;
    const int32_t coloursUsed = ReadInt32(header + 46);

    if (bits != 8 && bits != 24 && bits != 32) {
        VM_WARNING << "BMPLoader: unsupported bits per pixel " << bits;
        return false;
    }
    const int64_t h64 = rawHeight < 0 ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (w <= 0 || h64 <= 0 || h64 > INT32_MAX) {
        VM_WARNING << "BMPLoader: invalid size " << w << " x " << rawHeight;
        return false;
    }
    const bool bottomUp = rawHeight > 0;
    const uint64_t h = static_cast<uint64_t>(h64);
    const uint64_t wu = static_cast<uint64_t>(w);

    const uint64_t size = stream.GetSize();
    const uint64_t position = stream.GetPosition();
    uint64_t available = size > position ? size - position : 0;

    // Unused palette entries stay black, so any index byte reads a defined colour.
    uint8_t palette[256 * 4] = {};
    if (bits == 8) {
        const uint64_t entries = coloursUsed == 0 ? 256 : static_cast<uint32_t>(coloursUsed);
        if (entries > 256) {
            VM_WARNING << "BMPLoader: palette of " << entries << " colours exceeds 256";
            return false;
        }
        if (entries * 4 > available || stream.Read(palette, entries * 4) != entries * 4) {
            VM_WARNING << "BMPLoader: palette truncated";
            return false;
        }
        available -= entries * 4;
    }

    const uint64_t bytesPerPixel = static_cast<uint64_t>(bits) / 8;
    uint64_t rowBytes = wu * bytesPerPixel;
    if (bits != 32)
        rowBytes = (rowBytes + 3) & ~uint64_t(3);
    if (rowBytes * h > available) {
        VM_WARNING << "BMPLoader: pixel data truncated: " << rowBytes * h << " bytes needed, " << available
                   << " present";
        return false;
    }

    const uint64_t outRow = wu * 4;
    auto* out = new (std::nothrow) uint8_t[outRow * h];
    if (!out) {
        VM_WARNING << "BMPLoader: out of memory for " << w << " x " << h << " pixels";
        return false;
    }
    std::vector<uint8_t> row(rowBytes);
    for (uint64_t y = 0; y < h; ++y) {
        if (stream.Read(row.data(), rowBytes) != rowBytes) {
            VM_WARNING << "BMPLoader: pixel data truncated at row " << y;
            delete[] out;
            return false;
        }
        // Bottom-up files land in reverse order, so the result is top row first.
        uint8_t* d = out + (bottomUp ? h - 1 - y : y) * outRow;
        for (uint64_t x = 0; x < wu; ++x, d += 4) {
            const uint8_t* s = bits == 8 ? palette + row[x] * 4 : row.data() + x * bytesPerPixel;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }

    delete[] pixels;
    pixels = out;
    width = w;
    height = static_cast<int32_t>(h);
    bitsPerPixel = 32;
    return true;
}

} // namespace Vellamorph::Core
