#pragma once
// The largest image side the decoders accept: the largest texture the render device creates.
// A header claiming more is hostile or useless, and decoding it could take gigabytes.
#include <cstdint>

namespace Vellamorph::Core {

constexpr uint32_t kMaxImageSide = 16384;

} // namespace Vellamorph::Core
