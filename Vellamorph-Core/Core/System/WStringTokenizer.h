#pragma once
// The wide splitter (file-name templates, text nodes). Delimiters are matched on the low
// byte of each UTF-16 unit, both in the set and in the text.
#include "Vellamorph-Core/Core/System/DelimiterTokenizer.h"

namespace Vellamorph::Core {

class WStringTokenizer : public DelimiterTokenizer<char16_t> {
public:
    using DelimiterTokenizer<char16_t>::DelimiterTokenizer;
};

} // namespace Vellamorph::Core
