#include "Vellamorph-Core/Core/Math/Crc32.h"

#include <array>

namespace Vellamorph::Core {

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x04C11DB7u && kTable[2] == 0x09823B6Eu && kTable[3] == 0x0D4326D9u);

} // namespace

uint32_t Crc32(const void* bytes, uint32_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0;
    for (uint32_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ kTable[(crc >> 24) ^ p[i]];
    return crc;
}

uint32_t Crc32(std::string_view text)
{
    return Crc32(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace Vellamorph::Core
