#pragma once
// Conversions of the document model that must not overflow: float to int32 saturates (NaN
// gives 0), and tick products are formed in 64 bits before they are narrowed again.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vellamorph::FXBase {

inline int32_t SaturateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);  // truncates toward zero
}

inline int32_t SaturateToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// value * numerator / denominator with a 64-bit product, truncated toward zero and
// saturated to 32 bits; a denominator of 0 gives the value unchanged.
inline int32_t ScaleTicks(int32_t value, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return value;
    return SaturateToInt32(static_cast<int64_t>(numerator) * value / denominator);
}

} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {

// A decimal integer as atoi reads it (leading blanks, one sign, digits up to the first other
// character, 0 without digits), saturated to 32 bits instead of overflowing.
inline int32_t ParseInt32(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= 4294967296LL)
            value = value * 10 + (*text - '0');
    return SaturateToInt32(negative ? -value : value);
}

} // namespace Vellamorph::FXBase
