#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstdint>

namespace Vellamorph::Core {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

template <class C>
std::basic_string_view<C> UpToNul(std::basic_string_view<C> text)
{
    const size_t nul = text.find(C(0));
    return nul == std::basic_string_view<C>::npos ? text : text.substr(0, nul);
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        cp -= 0x10000;
        out += char16_t(0xD800 | (cp >> 10));
        out += char16_t(0xDC00 | (cp & 0x3FF));
    }
}

// Windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their C1 value,
// as Windows converts them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::u16string AnsiToWide(std::string_view text)
{
    text = UpToNul(text);
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        const uint8_t b = uint8_t(c);
        out += (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

std::string WideToUtf8(std::u16string_view text)
{
    text = UpToNul(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string Utf8ToWide(std::string_view text)
{
    text = UpToNul(text);
    std::u16string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b0 = uint8_t(text[i]);
        if (b0 < 0x80) {
            out += char16_t(b0);
            ++i;
            continue;
        }
        // Lead byte: sequence length and the allowed range of the second byte, which rules
        // out overlong forms, surrogates and values above U+10FFFF.
        int length = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        uint32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0;
            else if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90;
            else if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // Take continuation bytes while they are valid; a broken sequence yields one
        // replacement for its valid prefix and decoding resumes at the offending byte.
        size_t j = i + 1;
        int taken = 1;
        while (taken < length && j < n) {
            const uint8_t b = uint8_t(text[j]);
            const uint8_t low = taken == 1 ? lo : 0x80;
            const uint8_t high = taken == 1 ? hi : 0xBF;
            if (b < low || b > high)
                break;
            cp = (cp << 6) | (b & 0x3F);
            ++j;
            ++taken;
        }
        if (taken == length)
            AppendUtf16(out, cp);
        else
            out += kReplacement;
        i = j;
    }
    return out;
}

std::string WideToNarrow(std::u16string_view text)
{
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = char(text[i] & 0xFF);
    return out;
}

std::u16string NarrowToWide(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = char16_t(int16_t(int8_t(text[i])));
    return out;
}

std::string WideToEscapedString(std::u16string_view text)
{
    bool plain = true;
    for (char16_t u : text)
        if (u > 0x7F) {
            plain = false;
            break;
        }
    if (plain)
        return std::string(text.begin(), text.end());

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(1 + 4 * text.size());
    out += char(0xFE);
    for (char16_t u : text) {
        out += kDigits[(u >> 12) & 0xF];
        out += kDigits[(u >> 8) & 0xF];
        out += kDigits[(u >> 4) & 0xF];
        out += kDigits[u & 0xF];
    }
    return out;
}

std::u16string EscapedStringToWide(std::string_view text)
{
    if (text.empty() || uint8_t(text[0]) != 0xFE)
        return AnsiToWide(text);
    std::u16string out;
    const size_t groups = (text.size() - 1) / 4;
    out.reserve(groups);
    for (size_t g = 0; g < groups; ++g) {
        const char* p = text.data() + 1 + 4 * g;
        out += char16_t((HexValue(p[0]) << 12) | (HexValue(p[1]) << 8) | (HexValue(p[2]) << 4) | HexValue(p[3]));
    }
    return out;
}

std::string StripHighBits(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (uint8_t(c) == 0x80)
            c = 0x7F;
        else
            c = char(uint8_t(c) & 0x7F);
    }
    return out;
}

} // namespace Vellamorph::Core
