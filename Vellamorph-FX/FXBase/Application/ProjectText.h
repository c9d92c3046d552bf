#pragma once
// Small readers of project-file values shared by the settings, the export profile and the
// loader: numbers in the C locale, flags, build numbers and time-base conversion.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Vellamorph::FXBase {

// The leading decimal integer of the text (blanks and a sign allowed), 0 when there is none.
// Values beyond 32 bits are clamped.
int32_t ReadIntSlow(const char* text);
// Plain runs of up to nine digits, the usual case, are read inline; anything else (blanks,
// signs, no digits, ten digits or more) goes to ReadIntSlow.
inline int32_t ReadInt(const char* text)
{
    if (!text)
        return 0;
    // Signs and blanks are rare: ReadIntSlow takes them.
    uint32_t value = static_cast<unsigned char>(text[0]) - uint32_t{'0'};
    if (value > 9)
        return ReadIntSlow(text);
    // Each byte is looked at only after the one before proved a digit.
    for (int i = 1;; ++i) {
        const uint32_t d = static_cast<unsigned char>(text[i]) - uint32_t{'0'};
        if (d > 9)
            return static_cast<int32_t>(value);
        if (i == 9)
            return ReadIntSlow(text);
        value = value * 10 + d;
    }
}
// ReadInt(text) != 0.
inline bool ReadFlag(const char* text)
{
    return ReadInt(text) != 0;
}
// The leading number of the text in the C locale as from_chars reads it (after blanks and a
// '+'), 0 when there is none; plain decimals are read first, without the general reader.
double ReadDouble(const char* text);
// The double above rounded to float.
float ReadFloat(const char* text);
// a.b.c.d packed 16 bits per field, the first field highest; empty gives 0.
uint64_t PackBuildNumber(std::string_view build);
// documentBase * t / fileBase in 64 bits, clamped to 32 bits; a base below 1 leaves t alone.
// Inline: every key of a loaded track converts its time.
inline int32_t ConvertTime(int32_t t, int32_t documentBase, int32_t fileBase)
{
    if (fileBase < 1 || documentBase < 1 || documentBase == fileBase)
        return t;
    const int64_t value = static_cast<int64_t>(documentBase) * t / fileBase;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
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

// NameIs against a literal: the length and the bytes are known, so the compare unrolls into
// one or two instructions a byte (letters compared folded, the rest exactly). A name that
// differs fails at that byte, a shorter one at its NUL, so nothing past it is read.
template <size_t N>
inline bool NameIsLiteral(const char* name, const char (&expected)[N])
{
    if (!name)
        return false;
    // Most misses happen at the first byte, where the folded compare alone decides for a
    // letter; later bytes usually match exactly, which one compare settles.
    {
        const unsigned char a = static_cast<unsigned char>(name[0]);
        const unsigned char b = static_cast<unsigned char>(expected[0]);
        const unsigned char lower = b | 0x20;
        if (N > 1 && (lower >= 'a' && lower <= 'z' ? (a | 0x20) != lower : a != b))
            return false;
    }
#pragma GCC unroll 64
    for (size_t i = 1; i + 1 < N; ++i) {
        const unsigned char a = static_cast<unsigned char>(name[i]);
        const unsigned char b = static_cast<unsigned char>(expected[i]);
        if (a == b)
            continue;
        const unsigned char lower = b | 0x20;
        if (lower < 'a' || lower > 'z' || (a | 0x20) != lower)
            return false;
    }
    return name[N - 1] == 0;
}

} // namespace Vellamorph::FXBase
