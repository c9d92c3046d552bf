#pragma once
// Copying a declaration's plain text (a name, a default) into a property's string.
#include <cstring>
#include <string>

namespace Vellamorph::FXBase {

// A null text counts as empty. A new property's strings are still empty: appending to them
// skips what a general assignment does for a text that may overlap its target.
[[gnu::always_inline]] inline void AssignDeclaredText(std::string& target, const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    if (target.empty())
        target.append(text, length);
    else
        target.assign(text, length);
}

} // namespace Vellamorph::FXBase
