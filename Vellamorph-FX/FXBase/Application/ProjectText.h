#pragma once
// Small readers of project-file values shared by the settings, the export profile and the
// loader: numbers in the C locale, flags, build numbers and time-base conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vellamorph::FXBase {

// The leading decimal integer of the text (blanks and a sign allowed), 0 when there is none.
// Values beyond 32 bits are clamped.
int32_t ReadIntSlow(const char* text);
// Plain runs of up to nine digits, the usual case, are read inline.
inline int32_t ReadInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    const bool negative = *p == '-';
    p += negative;
    int32_t value = 0;
    int32_t digits = 0;
    for (; static_cast<unsigned char>(*p - '0') < 10 && digits < 9; ++p, ++digits)
        value = value * 10 + (*p - '0');
    if (digits == 0 || static_cast<unsigned char>(*p - '0') < 10)
        return ReadIntSlow(text);
    return negative ? -value : value;
}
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

// NameIs against a literal: the length is known, so the compare unrolls into a few byte
// tests. A shorter name fails at its NUL, so nothing past it is read.
template <size_t N>
inline bool NameIsLiteral(const char* name, const char (&expected)[N])
{
    if (!name)
        return false;
    for (size_t i = 0; i + 1 < N; ++i) {
        const unsigned char a = static_cast<unsigned char>(name[i]);
        const unsigned char b = static_cast<unsigned char>(expected[i]);
        if (a == b)
            continue;
        const unsigned char folded = a | 0x20;
        if (folded != (b | 0x20) || folded < 'a' || folded > 'z')
            return false;
    }
    return name[N - 1] == 0;
}

} // namespace Vellamorph::FXBase
