#pragma once
// Conversions between narrow text (bytes), wide text (UTF-16 units), UTF-8 and the escaped
// form in which project files store wide text: plain bytes when every unit is at most 0x7F,
// otherwise the byte 0xFE followed by four lower-case hex digits per unit. UTF-8 and the
// escaped form round-trip; none of the conversions fails.
#include <string>
#include <string_view>

namespace Vellamorph::Core {

// UTF-8 of the wide text up to its first NUL; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
// UTF-16 of the UTF-8 text up to its first NUL; each ill-formed sequence becomes U+FFFD.
std::u16string Utf8ToWide(std::string_view text);

// One byte per unit: the unit's low 8 bits.
std::string WideToNarrow(std::u16string_view text);
// One unit per byte, taken as signed: 0x80-0xFF become 0xFF80-0xFFFF.
std::u16string NarrowToWide(std::string_view text);

std::string WideToEscapedString(std::u16string_view text);
// Hex groups after the 0xFE marker (a non-digit counts as 0, a short last group is
// dropped); any other text is read as Windows-1252 up to its first NUL: project files come
// from Windows, whose ANSI code page this is.
std::u16string EscapedStringToWide(std::string_view text);

// Bit 7 of every byte cleared; 0x80 becomes 0x7F rather than NUL.
std::string StripHighBits(std::string_view text);

} // namespace Vellamorph::Core
