#pragma once
// Text attribute values of the project file: written raw as the format has it, except the
// double quote, which would end the value early and is written as "&quot;" (the reader
// decodes that one reference).
#include <string>
#include <string_view>

namespace Vellamorph::FXBase {

std::string QuoteAttributeText(std::string_view text);

} // namespace Vellamorph::FXBase
