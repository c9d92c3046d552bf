#include "Vellamorph-Core/Core/System/StringFormat.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string_view>
#include <type_traits>

namespace Vellamorph::Core {

namespace {

// Switches this thread to the C locale for the duration of a numeric conversion.
class CLocaleScope {
public:
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (cLocale)
            m_previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = locale_t(0);
};

enum class Size { None, Char, Short, Long, LongLong, IntMax, SizeT, PtrDiff, LongDouble, Int32 };

template <class C>
void AppendNarrow(std::basic_string<C>& out, std::string_view text)
{
    for (char c : text)
        out += C(static_cast<unsigned char>(c));
}

template <class C>
void AppendPadded(std::basic_string<C>& out, std::basic_string_view<C> text, int width, bool left)
{
    const size_t pad = width > 0 && size_t(width) > text.size() ? size_t(width) - text.size() : 0;
    if (!left)
        out.append(pad, C(' '));
    out += text;
    if (left)
        out.append(pad, C(' '));
}

template <class C>
std::basic_string_view<C> Limited(const C* s, int precision)
{
    size_t n = 0;
    while ((precision < 0 || n < size_t(precision)) && s[n])
        ++n;
    return {s, n};
}

// Text argument of the other width, converted through UTF-8.
std::u16string Converted(const char* s, int precision) { return Utf8ToWide(Limited(s, precision)); }
std::string Converted(const char16_t* s, int precision) { return WideToUtf8(Limited(s, precision)); }

// Formats one numeric conversion through snprintf, its size prefix rewritten for glibc.
template <class T>
bool AppendNumber(std::string& out, const std::string& spec, T value)
{
    char small[128];
    CLocaleScope locale;
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return false;
    if (size_t(n) < sizeof small) {
        out.append(small, size_t(n));
        return true;
    }
    std::string big(size_t(n) + 1, '\0');
    n = std::snprintf(big.data(), big.size(), spec.c_str(), value);
    if (n < 0)
        return false;
    out.append(big.data(), size_t(n));
    return true;
}

template <class C>
bool FormatInto(std::basic_string<C>& out, const C* format, va_list args)
{
    if (!format)
        return false;
    for (const C* p = format; *p; ++p) {
        if (*p != C('%')) {
            out += *p;
            continue;
        }
        ++p;
        if (*p == C('%')) {
            out += C('%');
            continue;
        }
        std::string flags;
        while (*p == C('-') || *p == C('+') || *p == C(' ') || *p == C('#') || *p == C('0')) {
            flags += char(*p);
            ++p;
        }
        int width = -1;
        if (*p == C('*')) {
            width = va_arg(args, int);
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else {
            for (; *p >= C('0') && *p <= C('9'); ++p) {
                width = (width < 0 ? 0 : width) * 10 + int(*p - C('0'));
                if (width > 100000)
                    return false;
            }
        }
        int precision = -1;
        if (*p == C('.')) {
            ++p;
            precision = 0;
            if (*p == C('*')) {
                precision = va_arg(args, int);
                if (precision < 0)
                    precision = -1;  // as if none was given
                ++p;
            } else {
                for (; *p >= C('0') && *p <= C('9'); ++p) {
                    precision = precision * 10 + int(*p - C('0'));
                    if (precision > 100000)
                        return false;
                }
            }
        }
        Size size = Size::None;
        bool wideArg = false, narrowArg = false;
        if (*p == C('h')) {
            ++p;
            size = Size::Short;
            narrowArg = true;
            if (*p == C('h')) {
                ++p;
                size = Size::Char;
            }
        } else if (*p == C('l')) {
            ++p;
            size = Size::Long;
            wideArg = true;
            if (*p == C('l')) {
                ++p;
                size = Size::LongLong;
            }
        } else if (*p == C('L')) {
            ++p;
            size = Size::LongDouble;
        } else if (*p == C('j')) {
            ++p;
            size = Size::IntMax;
        } else if (*p == C('z')) {
            ++p;
            size = Size::SizeT;
        } else if (*p == C('t')) {
            ++p;
            size = Size::PtrDiff;
        } else if (*p == C('w')) {
            ++p;
            wideArg = true;
        } else if (*p == C('I')) {
            ++p;
            if (p[0] == C('6') && p[1] == C('4')) {
                p += 2;
                size = Size::LongLong;
            } else if (p[0] == C('3') && p[1] == C('2')) {
                p += 2;
                size = Size::Int32;
            } else {
                size = Size::SizeT;
            }
        }

        const C conv = *p;
        const bool left = flags.find('-') != std::string::npos;
        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        if (conv == C('d') || conv == C('i')) {
            long long v;
            switch (size) {
            case Size::Char: v = static_cast<signed char>(va_arg(args, int)); break;
            case Size::Short: v = static_cast<short>(va_arg(args, int)); break;
            case Size::Long: v = va_arg(args, long); break;
            case Size::LongLong: v = va_arg(args, long long); break;
            case Size::IntMax: v = va_arg(args, intmax_t); break;
            case Size::SizeT: v = va_arg(args, ptrdiff_t); break;
            case Size::PtrDiff: v = va_arg(args, ptrdiff_t); break;
            default: v = va_arg(args, int); break;
            }
            std::string text;
            if (!AppendNumber(text, spec + "lld", v))
                return false;
            AppendNarrow(out, text);
        } else if (conv == C('u') || conv == C('o') || conv == C('x') || conv == C('X')) {
            unsigned long long v;
            switch (size) {
            case Size::Char: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
            case Size::Short: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
            case Size::Long: v = va_arg(args, unsigned long); break;
            case Size::LongLong: v = va_arg(args, unsigned long long); break;
            case Size::IntMax: v = va_arg(args, uintmax_t); break;
            case Size::SizeT: v = va_arg(args, size_t); break;
            case Size::PtrDiff: v = va_arg(args, size_t); break;
            default: v = va_arg(args, unsigned); break;
            }
            std::string text;
            if (!AppendNumber(text, spec + "ll" + char(conv), v))
                return false;
            AppendNarrow(out, text);
        } else if (conv == C('f') || conv == C('F') || conv == C('e') || conv == C('E') || conv == C('g') ||
                   conv == C('G') || conv == C('a') || conv == C('A')) {
            std::string text;
            const bool ok = size == Size::LongDouble ? AppendNumber(text, spec + "L" + char(conv), va_arg(args, long double))
                                                     : AppendNumber(text, spec + char(conv), va_arg(args, double));
            if (!ok)
                return false;
            AppendNarrow(out, text);
        } else if (conv == C('p')) {
            std::string text;
            if (!AppendNumber(text, spec + "p", va_arg(args, void*)))
                return false;
            AppendNarrow(out, text);
        } else if (conv == C('c') || conv == C('C')) {
            // A character of this format's width, or of the other width with %C, %lc / %hc.
            const bool other = conv == C('C') || (sizeof(C) == 1 ? wideArg : narrowArg);
            const int v = va_arg(args, int);
            std::basic_string<C> text;
            if (!other) {
                text += C(v);
            } else if (sizeof(C) == 1) {
                const char16_t unit[2] = {char16_t(v), 0};
                for (char c : WideToUtf8(unit))
                    text += C(c);
            } else {
                text += C(static_cast<unsigned char>(v));
            }
            AppendPadded<C>(out, text, width, left);
        } else if (conv == C('s') || conv == C('S')) {
            const bool other = conv == C('S') || (sizeof(C) == 1 ? wideArg : narrowArg);
            if (!other) {
                const C* s = va_arg(args, const C*);
                static constexpr C kNull[] = {C('('), C('n'), C('u'), C('l'), C('l'), C(')'), C(0)};
                AppendPadded<C>(out, Limited(s ? s : kNull, precision), width, left);
            } else {
                using Other = std::conditional_t<sizeof(C) == 1, char16_t, char>;
                const Other* s = va_arg(args, const Other*);
                static constexpr Other kNull[] = {Other('('), Other('n'), Other('u'), Other('l'), Other('l'),
                                                  Other(')'), Other(0)};
                const auto text = Converted(s ? s : kNull, -1);
                const auto view = std::basic_string_view<C>(text).substr(
                    0, precision < 0 ? std::basic_string_view<C>::npos : size_t(precision));
                AppendPadded<C>(out, view, width, left);
            }
        } else if (conv == C('%')) {
            out += C('%');
        } else {
            // %n (writes through a pointer) and unknown conversions are refused.
            return false;
        }
    }
    return true;
}

} // namespace

std::string FormatString(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    const bool ok = FormatInto(out, format, args);
    va_end(args);
    return ok ? out : std::string();
}

std::u16string FormatWString(const char16_t* format, ...)
{
    std::u16string out;
    va_list args;
    va_start(args, format);
    const bool ok = FormatInto(out, format, args);
    va_end(args);
    return ok ? out : std::u16string();
}

std::string FormatFloat(double value, int decimals)
{
    const std::string format = FormatString("%%.%df", decimals);
    return FormatString(format.c_str(), value);
}

} // namespace Vellamorph::Core
