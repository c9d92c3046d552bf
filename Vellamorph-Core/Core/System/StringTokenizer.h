#pragma once
// The engine's common narrow splitter: tokens between any of a set of delimiter bytes,
// runs of delimiters giving no empty tokens. Owns a copy of its text.
#include "Vellamorph-Core/Core/System/DelimiterTokenizer.h"

namespace Vellamorph::Core {

class StringTokenizer : public DelimiterTokenizer<char> {
public:
    using DelimiterTokenizer<char>::DelimiterTokenizer;
};

} // namespace Vellamorph::Core
