#pragma once
// Substrings, comparisons, case changes and XML entity escaping over narrow (byte) and wide
// (UTF-16) strings. Case folding changes ASCII letters only, whatever the process locale.
#include <cstddef>
#include <string>
#include <string_view>

namespace Vellamorph::Core {

// At most n characters from start; a start beyond the length throws std::out_of_range.
std::string SubString(const std::string& text, size_t start, size_t n);
std::u16string SubStringW(const std::u16string& text, size_t start, size_t n);
// The first / last n characters, or the whole text when it is shorter.
std::string TruncateString(const std::string& text, size_t n);
std::u16string TruncateStringW(const std::u16string& text, size_t n);
std::string TailString(const std::string& text, size_t n);
std::u16string TailStringW(const std::u16string& text, size_t n);

// Byte-wise over unsigned bytes: -1, 0 or 1.
int Compare(std::string_view a, std::string_view b);
// The comparisons below read the texts as NUL-terminated and answer negative, 0 or
// positive: the difference of the first differing (folded) characters.
int CompareNoCase(const std::string& a, const std::string& b);
int CompareNoCaseW(const std::u16string& a, const std::u16string& b);
int CompareN(const std::string& a, const std::string& b, size_t n);
int CompareNW(const std::u16string& a, const std::u16string& b, size_t n);
int CompareNoCaseN(const std::string& a, const std::string& b, size_t n);
int CompareNoCaseNW(const std::u16string& a, const std::u16string& b, size_t n);
// Null arrays count as empty.
int CompareNoCaseNRaw(const char* a, const char* b, size_t n);
int CompareNoCaseNRawW(const char16_t* a, const char16_t* b, size_t n);

std::string ToUpper(const std::string& text);
// Lower-case copies that end at the first NUL of the text.
std::string ToLower(const std::string& text);
std::u16string ToLowerW(const std::u16string& text);

// '&', '<', '>', apostrophe and double quote to their five entities, in one pass.
std::string XmlEscape(std::string_view text);
// The five entities back, "&amp;" first (so "&amp;lt;" gives "<"); numeric references stay.
std::string XmlUnescape(std::string text);
// In place; the search goes on after each inserted replacement. An empty search does nothing.
void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);

} // namespace Vellamorph::Core
