#pragma once
// Fast reading of the plain decimals that project texts are full of ("%f", "%d"): an
// optional sign, digits, an optional point and digits. Such a text with at most 19 digits
// and at most 22 after the point is an exact integer divided by an exact power of ten, so
// one IEEE division gives the correctly rounded double. Anything else (exponents, hex,
// inf/nan, long digit runs) answers false and the caller takes its general reader, so the
// results are bit for bit those of from_chars and strtof. Texts are read byte by byte, so any
// NUL-terminated text will do.
#include <cstdint>
#include <cstring>

namespace Vellamorph::Core {

namespace DecimalDetail {
inline constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}
// The byte at p less '0', as an unsigned 64-bit value: a digit gives 0..9, anything else
// (the terminator included) more than 9.
inline uint64_t DigitAt(const char* p)
{
    return static_cast<uint64_t>(static_cast<unsigned char>(*p)) - '0';
}
// Appends the digit run at p to mantissa and answers its end. Two bytes a step, the second
// read only after the first proved a digit, so the terminator is never passed.
inline const char* ReadDigits(const char* p, uint64_t& mantissa)
{
    uint64_t m = mantissa;
    for (;;) {
        const uint64_t d0 = DigitAt(p);
        if (d0 > 9)
            break;
        m = m * 10 + d0;
        const uint64_t d1 = DigitAt(p + 1);
        if (d1 > 9) {
            ++p;
            break;
        }
        m = m * 10 + d1;
        p += 2;
    }
    mantissa = m;
    return p;
}
// An exponent or a hexadecimal mark ('e', 'p', 'x' in either case) after the digits. The
// usual terminators (NUL, ',', '"', blanks) all fold below 'e', so they take one compare.
inline bool ContinuesAsOtherForm(char c)
{
    const unsigned folded = static_cast<unsigned char>(c) | 0x20u;
    return folded >= 'e' && (folded == 'e' || folded == 'p' || folded == 'x');
}
} // namespace DecimalDetail

// Reads a plain decimal at text (no leading blanks; a '+' is taken only when allowPlus).
// On success value holds the correctly rounded double and stop the first byte after it.
// Every byte is looked at before the next is read, so nothing past the terminator is read.
inline bool TryParsePlainDecimal(const char* text, bool allowPlus, double& value, const char*& stop)
{
    using namespace DecimalDetail;
    const char* p = text;
    bool negative = false;
    if (DigitAt(p) > 9) {
        if (*p == '-') {
            negative = true;
            ++p;
        } else if (*p == '+' && allowPlus) {
            ++p;
        }
    }
    // The mantissa may wrap on long runs; those are counted and handed back below.
    const char* const integerStart = p;
    uint64_t mantissa = 0;
    p = ReadDigits(p, mantissa);
    auto digits = static_cast<size_t>(p - integerStart);
    size_t fraction = 0;
    if (*p == '.') {
        const char* const fractionStart = ++p;
        p = ReadDigits(p, mantissa);
        fraction = static_cast<size_t>(p - fractionStart);
        digits += fraction;
    }
    // No digits or more than 19 (fraction <= digits, so within the table), a mantissa
    // beyond exact doubles, exponents and hexadecimal forms go to the general reader.
    if (digits - 1 > 18 || mantissa > (uint64_t{1} << 53))
        return false;
    if (ContinuesAsOtherForm(*p))
        return false;
    // Dividing by 10^0 = 1 is exact, so whole numbers need no branch.
    const double magnitude = static_cast<double>(mantissa) / kPow10[fraction];
    value = negative ? -magnitude : magnitude;
    stop = p;
    return true;
}

// The float that strtof gives for a plain decimal, or false. The double above is rounded
// once more to float; that second rounding can only differ from a direct one when the
// double lies exactly half-way between two floats, and those cases are handed back.
inline bool TryParsePlainDecimalFloat(const char* text, float& value, const char*& stop)
{
    double d;
    if (!TryParsePlainDecimal(text, true, d, stop))
        return false;
    const double magnitude = d < 0 ? -d : d;
    if (magnitude != 0.0 && (magnitude < 2.4e-38 || magnitude > 3.4e38))
        return false;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    if ((bits & 0x1FFFFFFFu) == 0x10000000u)
        return false;
    value = static_cast<float>(d);
    return true;
}

} // namespace Vellamorph::Core
