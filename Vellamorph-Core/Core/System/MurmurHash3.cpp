#include "Vellamorph-Core/Core/System/MurmurHash3.h"


namespace Vellamorph::Core {

namespace {

constexpr uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

} // namespace

uint32_t MurmurHash3(const void* data, int32_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t len = (length > 0 && bytes) ? uint32_t(length) : 0;
    constexpr uint32_t c1 = 0xcc9e2d51;
    constexpr uint32_t c2 = 0x1b873593;
    uint32_t h1 = seed;

    const uint32_t blocks = len / 4;
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint8_t* b = bytes + 4 * i;
        uint32_t k1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        k1 *= c1;
        k1 = Rotl(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = Rotl(h1, 13);
        h1 = h1 * 5 + 0xe6546b64;
    }

    const uint8_t* tail = bytes + 4 * blocks;
    uint32_t k1 = 0;
    switch (len & 3) {
    case 3: k1 ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k1 ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k1 ^= tail[0];
        k1 *= c1;
        k1 = Rotl(k1, 15);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= len;
    h1 ^= h1 >> 16;
    h1 *= 0x85ebca6b;
    h1 ^= h1 >> 13;
    h1 *= 0xc2b2ae35;
    h1 ^= h1 >> 16;
    return h1;
}

} // namespace Vellamorph::Core
