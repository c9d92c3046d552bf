#include "Vellamorph-FX/FXBase/Application/ProjectText.h"

#include "Vellamorph-Core/Core/System/DecimalParsing.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <strings.h>

namespace Vellamorph::FXBase {

namespace {

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

} // namespace

int32_t ReadIntSlow(const char* text)
{
    if (!text)
        return 0;
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > int64_t{1} << 32)
            value = int64_t{1} << 32;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double ReadDouble(const char* text)
{
    if (!text)
        return 0.0;
    double value = 0.0;
    const char* stop = nullptr;
    if (Core::TryParsePlainDecimal(text, false, value, stop))
        return value;
    // Blanks, '+' and the forms the fast reader hands back.
    const char* p = SkipBlanks(text);
    if (*p == '+')
        ++p;
    if (p != text && Core::TryParsePlainDecimal(p, false, value, stop))
        return value;
    value = 0.0;
    std::from_chars(p, p + std::strlen(p), value);
    return value;
}

float ReadFloat(const char* text)
{
    return static_cast<float>(ReadDouble(text));
}

uint64_t PackBuildNumber(std::string_view build)
{
    uint64_t packed = 0;
    size_t start = 0;
    while (start <= build.size() && !build.empty()) {
        size_t dot = build.find('.', start);
        if (dot == std::string_view::npos)
            dot = build.size();
        uint64_t field = 0;
        for (size_t i = start; i < dot && build[i] >= '0' && build[i] <= '9'; ++i)
            field = field * 10 + static_cast<uint64_t>(build[i] - '0');
        packed = (packed << 16) + (field & 0xFFFF);
        start = dot + 1;
    }
    return packed;
}

bool NameIsSlow(const char* name, const char* expected)
{
    return strcasecmp(name, expected) == 0;
}

} // namespace Vellamorph::FXBase
