#include "Vellamorph-FX/FXBase/Application/AttributeText.h"

namespace Vellamorph::FXBase {

std::string QuoteAttributeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

} // namespace Vellamorph::FXBase
