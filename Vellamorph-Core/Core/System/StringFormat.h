#pragma once
// printf-style formatting into new strings, numbers always in the C locale.
// The formats follow the Windows runtime the project's formats were written for: a size
// prefix I64 (64-bit), I32 or I (pointer-sized) is understood beside hh, h, l, ll, j, z, t
// and L. In FormatWString %s takes a wide (char16_t) string and %S or %hs a narrow one; in
// FormatString %s is narrow and %S or %ls wide. Text crossing widths goes through UTF-8.
// %n is refused. A format that cannot be applied gives an empty string.
#include <string>

namespace Vellamorph::Core {

std::string FormatString(const char* format, ...);
std::u16string FormatWString(const char16_t* format, ...);
// value with `decimals` digits after the point ("%.3f" for 3).
std::string FormatFloat(double value, int decimals);

} // namespace Vellamorph::Core
