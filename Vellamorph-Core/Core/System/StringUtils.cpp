#include "Vellamorph-Core/Core/System/StringUtils.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"

#include <algorithm>
#include <type_traits>

namespace Vellamorph::Core {

namespace {

template <class C>
std::basic_string<C> Tail(const std::basic_string<C>& text, size_t n)
{
    return n >= text.size() ? text : text.substr(text.size() - n);
}

// Compares at most n characters, stopping at the first difference or at a NUL in a.
template <bool Fold, class C>
int CompareChars(const C* a, const C* b, size_t n)
{
    using U = std::make_unsigned_t<C>;
    static constexpr C kEmpty[1] = {C(0)};
    if (!a)
        a = kEmpty;
    if (!b)
        b = kEmpty;
    for (size_t i = 0; i < n; ++i) {
        const int ca = Fold ? U(Ascii::ToLower(a[i])) : U(a[i]);
        const int cb = Fold ? U(Ascii::ToLower(b[i])) : U(b[i]);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    return 0;
}

template <class C>
std::basic_string<C> LowerToNul(const std::basic_string<C>& text)
{
    std::basic_string<C> out(text.c_str());
    for (C& c : out)
        c = Ascii::ToLower(c);
    return out;
}

constexpr size_t kAll = size_t(-1);

} // namespace

std::string SubString(const std::string& text, size_t start, size_t n) { return text.substr(start, n); }
std::u16string SubStringW(const std::u16string& text, size_t start, size_t n) { return text.substr(start, n); }
std::string TruncateString(const std::string& text, size_t n) { return text.substr(0, n); }
std::u16string TruncateStringW(const std::u16string& text, size_t n) { return text.substr(0, n); }
std::string TailString(const std::string& text, size_t n) { return Tail(text, n); }
std::u16string TailStringW(const std::u16string& text, size_t n) { return Tail(text, n); }

int Compare(std::string_view a, std::string_view b)
{
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareNoCase(const std::string& a, const std::string& b) { return CompareChars<true>(a.c_str(), b.c_str(), kAll); }
int CompareNoCaseW(const std::u16string& a, const std::u16string& b)
{
    return CompareChars<true>(a.c_str(), b.c_str(), kAll);
}
int CompareN(const std::string& a, const std::string& b, size_t n) { return CompareChars<false>(a.c_str(), b.c_str(), n); }
int CompareNW(const std::u16string& a, const std::u16string& b, size_t n)
{
    return CompareChars<false>(a.c_str(), b.c_str(), n);
}
int CompareNoCaseN(const std::string& a, const std::string& b, size_t n)
{
    return CompareChars<true>(a.c_str(), b.c_str(), n);
}
int CompareNoCaseNW(const std::u16string& a, const std::u16string& b, size_t n)
{
    return CompareChars<true>(a.c_str(), b.c_str(), n);
}
int CompareNoCaseNRaw(const char* a, const char* b, size_t n) { return CompareChars<true>(a, b, n); }
int CompareNoCaseNRawW(const char16_t* a, const char16_t* b, size_t n) { return CompareChars<true>(a, b, n); }

std::string ToUpper(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = Ascii::ToUpper(c);
    return out;
}

std::string ToLower(const std::string& text) { return LowerToNul(text); }
std::u16string ToLowerW(const std::u16string& text) { return LowerToNul(text); }

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string XmlUnescape(std::string text)
{
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&apos;", "'");
    ReplaceAll(text, "&quot;", "\"");
    ReplaceAll(text, "&gt;", ">");
    ReplaceAll(text, "&lt;", "<");
    return text;
}

void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return;
    size_t at = text.find(search);
    if (at == std::string::npos)
        return;
    // Built in one sweep so long texts with many matches stay linear.
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (at != std::string::npos) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + search.size();
        at = text.find(search, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

} // namespace Vellamorph::Core
