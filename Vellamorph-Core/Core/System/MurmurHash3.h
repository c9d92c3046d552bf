#pragma once
// MurmurHash3, x86 32-bit variant. Cryptomatte identifiers and ID colours hash names with
// seed 0, so results must match the published algorithm bit for bit.
#include <cstdint>

namespace Vellamorph::Core {

// A negative length hashes no bytes.
uint32_t MurmurHash3(const void* data, int32_t length, uint32_t seed);

} // namespace Vellamorph::Core
