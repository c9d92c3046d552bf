#pragma once
// Fast reading of the plain decimals that project texts are full of ("%f", "%d"): an
// optional sign, digits, an optional point and digits. Such a text with at most 19 digits
// and at most 22 after the point is an exact integer divided by an exact power of ten, so
// one IEEE division gives the correctly rounded double. Anything else (exponents, hex,
// inf/nan, long digit runs) answers false and the caller takes its general reader, so the
// results are bit for bit those of from_chars and strtof. TryParsePlainDecimal reads any
// NUL-terminated text byte by byte; TryParsePlainDecimalPadded gives the same answers eight
// bytes at a time where the buffer is known to go on past the text.
#include <bit>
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

// Eight bytes at a time (the first byte in the lowest place).
static_assert(std::endian::native == std::endian::little);
inline constexpr uint64_t kZeros = 0x3030303030303030;
inline constexpr uint64_t kPow10Int[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
inline uint64_t Load8(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// The number of leading digit bytes (0..8). A byte below '0' borrows from the next one up and
// one above 0xF9 carries into it, but both are non-digits, so only bytes after the first
// non-digit are disturbed and the lowest flag is exact.
inline unsigned LeadingDigits(uint64_t chars)
{
    const uint64_t x = chars - kZeros;
    const uint64_t nonDigits = (x | (x + 0x0606060606060606)) & 0xF0F0F0F0F0F0F0F0;
    return static_cast<unsigned>(std::countr_zero(nonDigits)) >> 3;
}
// The value of the first n (1..8) bytes of chars, all digits: shifted up so the bytes after
// them drop out and zeros lead, then pairs, quads and the whole are combined.
inline uint64_t ValueOfDigits(uint64_t chars, unsigned n)
{
    uint64_t v = (chars - kZeros) << (64 - 8 * n);
    v = v * 10 + (v >> 8);
    constexpr uint64_t kMask = 0x000000FF000000FF;
    constexpr uint64_t kMul1 = 100 + (uint64_t{1000000} << 32);
    constexpr uint64_t kMul2 = 1 + (uint64_t{10000} << 32);
    return ((v & kMask) * kMul1 + ((v >> 16) & kMask) * kMul2) >> 32;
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

namespace DecimalDetail {
// The rare long runs of the reader below, kept out of line so that it stays small.
[[gnu::noinline]] inline bool ReadLongRun(const char* text, bool allowPlus, double& value, const char*& stop)
{
    return TryParsePlainDecimal(text, allowPlus, value, stop);
}
} // namespace DecimalDetail

// TryParsePlainDecimal, same answers, reading eight bytes at a time. Only for texts that lie
// in a buffer with at least 16 readable bytes after its last NUL, and whose own NUL comes at
// or before that one, as the project loader's in-place buffers do. Every load starts at a
// byte not after the text's NUL (the sign, the point and the digits before a load were all
// seen to be there), so it ends at most 7 bytes past that NUL, inside the buffer.
[[gnu::always_inline]] inline bool TryParsePlainDecimalPadded(const char* text, bool allowPlus, double& value,
                                                              const char*& stop)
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
    const uint64_t head = Load8(p);
    const unsigned integerDigits = LeadingDigits(head);
    // Eight integer digits or more: the byte-wise reader counts them.
    if (integerDigits == 8)
        return DecimalDetail::ReadLongRun(text, allowPlus, value, stop);
    uint64_t mantissa;
    unsigned fraction = 0;
    const char* end;
    if (((head >> (8 * integerDigits)) & 0xFF) != '.') {
        if (integerDigits == 0)
            return false;
        mantissa = ValueOfDigits(head, integerDigits);
        end = p + integerDigits;
    } else {
        // The point taken out: the integer digits, then the bytes after the point.
        const uint64_t low = (uint64_t{1} << (8 * integerDigits)) - 1;
        const uint64_t merged = (head & low) | (Load8(p + 1) & ~low);
        unsigned digits = LeadingDigits(merged);
        if (digits == 0)
            return false;
        mantissa = ValueOfDigits(merged, digits);
        end = p + 1 + digits;
        if (digits == 8) {
            // Up to eight more after them; longer runs go to the byte-wise reader.
            const uint64_t tail = Load8(end);
            const unsigned more = LeadingDigits(tail);
            if (more == 8)
                return DecimalDetail::ReadLongRun(text, allowPlus, value, stop);
            if (more != 0)
                mantissa = mantissa * kPow10Int[more] + ValueOfDigits(tail, more);
            digits += more;
            end += more;
        }
        fraction = digits - integerDigits;
    }
    // At most 16 digits here, so only the mantissa bound and the forms that continue remain.
    if (mantissa > (uint64_t{1} << 53))
        return false;
    if (ContinuesAsOtherForm(*end))
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPow10[fraction];
    value = negative ? -magnitude : magnitude;
    stop = end;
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
