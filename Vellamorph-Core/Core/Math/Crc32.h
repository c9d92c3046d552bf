#pragma once
// CRC-32 over bytes: polynomial 0x04C11DB7, most significant bit first, no reflection,
// initial value 0, no final XOR. For change detection within one run only.
#include <cstdint>
#include <string_view>

namespace Vellamorph::Core {

uint32_t Crc32(const void* bytes, uint32_t length);
// Over the string's bytes, without a terminator.
uint32_t Crc32(std::string_view text);

} // namespace Vellamorph::Core
