#pragma once
// Small readers of project-file values shared by the settings, the export profile and the
// loader: numbers in the C locale, flags, build numbers and time-base conversion.
#include <cstdint>
#include <string_view>

namespace Vellamorph::FXBase {

// The leading decimal integer of the text (blanks and a sign allowed), 0 when there is none.
// Values beyond 32 bits are clamped.
int32_t ReadInt(const char* text);
bool ReadFlag(const char* text);
float ReadFloat(const char* text);
double ReadDouble(const char* text);
// a.b.c.d packed 16 bits per field, the first field highest; empty gives 0.
uint64_t PackBuildNumber(std::string_view build);
// documentBase * t / fileBase in 64 bits, clamped to 32 bits; a base below 1 leaves t alone.
int32_t ConvertTime(int32_t t, int32_t documentBase, int32_t fileBase);
// Case-insensitive compare of two NUL-terminated ASCII names. The first byte, folded, turns
// most mismatches away before the full compare.
bool NameIsSlow(const char* name, const char* expected);
inline bool NameIs(const char* name, const char* expected)
{
    return name && (name[0] | 0x20) == (expected[0] | 0x20) && NameIsSlow(name, expected);
}

} // namespace Vellamorph::FXBase
