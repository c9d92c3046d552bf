#include "Vellamorph-FX/FXBase/Application/GuidText.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>

namespace Vellamorph::FXBase {

std::string NewGuidText()
{
    // Main thread only, like everything that creates nodes.
    static std::random_device device;
    static uint32_t counter = device();
    static const uint64_t tail = (static_cast<uint64_t>(device()) << 32) | device();
    const uint32_t n = counter++;
    char text[40];
    std::snprintf(text, sizeof(text), "%08" PRIX32 "-%04" PRIX32 "-%04" PRIX32 "-%04" PRIX32 "-%012" PRIX64, n,
                  static_cast<uint32_t>(tail >> 48), static_cast<uint32_t>((tail >> 32) & 0xFFFFu),
                  static_cast<uint32_t>((tail >> 16) & 0xFFFFu), (tail & 0xFFFFu) << 32 | (tail >> 16 & 0xFFFFFFFFu));
    return text;
}

} // namespace Vellamorph::FXBase
