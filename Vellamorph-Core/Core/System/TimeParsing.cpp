#include "Vellamorph-Core/Core/System/TimeParsing.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"

#include <cstring>

namespace Vellamorph::Core {

namespace {

constexpr const char* kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Matches word at text without regard to case; the position after it or null.
const char* MatchNoCase(const char* text, const char* word, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!text[i] || Ascii::ToLower(text[i]) != Ascii::ToLower(word[i]))
            return nullptr;
    return text + length;
}

// Full names are tried before the three-letter forms.
const char* MatchName(const char* text, const char* const* names, int count, int* index)
{
    for (int i = 0; i < count; ++i)
        if (const char* end = MatchNoCase(text, names[i], std::strlen(names[i]))) {
            *index = i;
            return end;
        }
    for (int i = 0; i < count; ++i)
        if (const char* end = MatchNoCase(text, names[i], 3)) {
            *index = i;
            return end;
        }
    return nullptr;
}

const char* SkipSpace(const char* text)
{
    while (Ascii::IsSpace(*text))
        ++text;
    return text;
}

const char* ParseZone(const char* bp, std::tm* time)
{
    bp = SkipSpace(bp);
    if (bp[0] == 'G' && bp[1] == 'M' && bp[2] == 'T') {
        time->tm_isdst = 0;
        return bp + 3;
    }
    if (bp[0] == 'U' && bp[1] == 'T') {
        time->tm_isdst = 0;
        return bp + 2;
    }
    if (bp[0] == 'Z') {
        time->tm_isdst = 0;
        return bp + 1;
    }
    if (bp[0] == '+' || bp[0] == '-') {
        ++bp;
        int digits = 0, minutes = 0;
        while (digits < 4) {
            if (Ascii::IsDigit(*bp)) {
                if (digits >= 2)
                    minutes = minutes * 10 + (*bp - '0');
                ++digits;
                ++bp;
            } else if (digits == 2 && *bp == ':') {
                ++bp;
            } else {
                break;
            }
        }
        if (digits == 4 && minutes >= 60)
            return nullptr;
        if (digits != 2 && digits != 4)
            return nullptr;
        time->tm_isdst = 0;
        return bp;
    }
    static constexpr const char* kStandard[4] = {"EST", "CST", "MST", "PST"};
    static constexpr const char* kDaylight[4] = {"EDT", "CDT", "MDT", "PDT"};
    for (const char* zone : kStandard)
        if (const char* end = MatchNoCase(bp, zone, 3))
            return end;
    for (const char* zone : kDaylight)
        if (const char* end = MatchNoCase(bp, zone, 3)) {
            time->tm_isdst = 1;
            return end;
        }
    // Military zones: every letter but J (local time) and Z (handled above).
    if ((bp[0] >= 'A' && bp[0] <= 'I') || (bp[0] >= 'L' && bp[0] <= 'Y'))
        return bp + 1;
    return nullptr;
}

// State shared by the recursive expansions of one parse.
struct Parse {
    std::tm* time;
    bool splitYear = false;  // a century or a two-digit year has been read
};

const char* Run(Parse& state, const char* bp, const char* fmt)
{
    std::tm* tm = state.time;
    int value = 0;
    while (bp && *fmt) {
        const char c = *fmt++;
        if (Ascii::IsSpace(c)) {
            bp = SkipSpace(bp);
            continue;
        }
        if (c != '%') {
            if (*bp != c)
                return nullptr;
            ++bp;
            continue;
        }
        char conv = *fmt++;
        if (conv == 'E' || conv == 'O')
            conv = *fmt++;
        switch (conv) {
        case '%':
            if (*bp != '%')
                return nullptr;
            ++bp;
            break;
        case 'a':
        case 'A':
            bp = MatchName(bp, kDays, 7, &value);
            if (bp)
                tm->tm_wday = value;
            break;
        case 'b':
        case 'B':
        case 'h':
            bp = MatchName(bp, kMonths, 12, &value);
            if (bp)
                tm->tm_mon = value;
            break;
        case 'C':
            bp = ParseTimeNumber(bp, &value, 0, 99);
            if (bp) {
                int year = value * 100 - 1900;
                if (state.splitYear)
                    year += tm->tm_year % 100;
                state.splitYear = true;
                tm->tm_year = year;
            }
            break;
        case 'c': bp = Run(state, bp, "%x %X"); break;
        case 'D':
        case 'x': bp = Run(state, bp, "%m/%d/%y"); break;
        case 'd':
        case 'e':
            bp = ParseTimeNumber(bp, &value, 1, 31);
            if (bp)
                tm->tm_mday = value;
            break;
        case 'F': bp = Run(state, bp, "%Y-%m-%d"); break;
        case 'G':
            while (Ascii::IsDigit(*bp))
                ++bp;
            break;
        case 'g': bp = ParseTimeNumber(bp, &value, 0, 99); break;
        case 'H':
        case 'k':
            bp = ParseTimeNumber(bp, &value, 0, 23);
            if (bp)
                tm->tm_hour = value;
            break;
        case 'I':
        case 'l':
            bp = ParseTimeNumber(bp, &value, 1, 12);
            if (bp)
                tm->tm_hour = value == 12 ? 0 : value;
            break;
        case 'j':
            bp = ParseTimeNumber(bp, &value, 1, 366);
            if (bp)
                tm->tm_yday = value - 1;
            break;
        case 'M':
            bp = ParseTimeNumber(bp, &value, 0, 59);
            if (bp)
                tm->tm_min = value;
            break;
        case 'm':
            bp = ParseTimeNumber(bp, &value, 1, 12);
            if (bp)
                tm->tm_mon = value - 1;
            break;
        case 'n':
        case 't': bp = SkipSpace(bp); break;
        case 'p':
            if (tm->tm_hour > 11)
                return nullptr;
            if (const char* end = MatchNoCase(bp, "AM", 2)) {
                bp = end;
            } else if (const char* pm = MatchNoCase(bp, "PM", 2)) {
                tm->tm_hour += 12;
                bp = pm;
            } else {
                return nullptr;
            }
            break;
        case 'R': bp = Run(state, bp, "%H:%M"); break;
        case 'r': bp = Run(state, bp, "%I:%M:%S %p"); break;
        case 'S':
            bp = ParseTimeNumber(bp, &value, 0, 61);
            if (bp)
                tm->tm_sec = value;
            break;
        case 'T':
        case 'X': bp = Run(state, bp, "%H:%M:%S"); break;
        case 'U':
        case 'V':
        case 'W': bp = ParseTimeNumber(bp, &value, 0, 53); break;
        case 'u':
            bp = ParseTimeNumber(bp, &value, 1, 7);
            if (bp)
                tm->tm_wday = value % 7;
            break;
        case 'w':
            bp = ParseTimeNumber(bp, &value, 0, 6);
            if (bp)
                tm->tm_wday = value;
            break;
        case 'Y':
            bp = ParseTimeNumber(bp, &value, 0, 9999);
            if (bp)
                tm->tm_year = value - 1900;
            break;
        case 'y':
            bp = ParseTimeNumber(bp, &value, 0, 99);
            if (bp) {
                if (state.splitYear) {
                    value += (tm->tm_year / 100) * 100;  // keep the century read by %C
                } else {
                    state.splitYear = true;
                    value += value <= 68 ? 100 : 0;
                }
                tm->tm_year = value;
            }
            break;
        case 'Z':
            if (bp[0] == 'G' && bp[1] == 'M' && bp[2] == 'T') {
                tm->tm_isdst = 0;
                bp += 3;
            }
            break;
        case 'z': bp = ParseZone(bp, tm); break;
        default:
            // Unknown conversions, a second modifier and a format ending in '%' all fail.
            return nullptr;
        }
    }
    return bp;
}

} // namespace

const char* ParseTimeNumber(const char* text, int* value, int low, int high)
{
    if (!Ascii::IsDigit(*text))
        return nullptr;
    long long result = 0;
    int digitsLeft = high;  // the bound's own digit count limits the digits taken
    do {
        result = result * 10 + (*text++ - '0');
        digitsLeft /= 10;
    } while (result * 10 <= high && digitsLeft > 0 && Ascii::IsDigit(*text));
    if (result < low || result > high)
        return nullptr;
    *value = int(result);
    return text;
}

const char* ParseTime(const char* text, const char* format, std::tm* time)
{
    if (!text || !format || !time)
        return nullptr;
    Parse state{time};
    return Run(state, text, format);
}

} // namespace Vellamorph::Core
