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
// Case-insensitive compare of two NUL-terminated ASCII names (bytes above 127 compare
// exactly, as strcasecmp does in the C locale). Inline: the expected name is nearly always a
// literal, and most compares end at the first byte.
bool NameIsSlow(const char* name, const char* expected);
inline bool NameIs(const char* name, const char* expected)
{
    if (!name)
        return false;
    for (;; ++name, ++expected) {
        const unsigned char a = static_cast<unsigned char>(*name);
        const unsigned char b = static_cast<unsigned char>(*expected);
        if (a == b) {
            if (a == 0)
                return true;
            continue;
        }
        const unsigned char folded = a | 0x20;
        if (folded != (b | 0x20) || folded < 'a' || folded > 'z')
            return false;
    }
}

} // namespace Vellamorph::FXBase
