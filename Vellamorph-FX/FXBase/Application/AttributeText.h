#pragma once
// Text attribute values of the project file: written raw as the format has it, except the
// double quote, which would end the value early and is written as "&quot;" (the reader
// decodes that one reference).
#include <cstdint>
#include <string>
#include <string_view>

namespace Vellamorph::FXBase {

std::string QuoteAttributeText(std::string_view text);

} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {

// The leading decimal integer of an attribute text (leading blanks and a sign allowed),
// 0 when there is none; values beyond 32 bits saturate.
int32_t LeadingInteger(const char* text);

} // namespace Vellamorph::FXBase
