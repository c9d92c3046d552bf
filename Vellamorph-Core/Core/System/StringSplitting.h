#pragma once
// Splitting a text into its tokens, and the word match behind searches.
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Core {

// Every token of a StringTokenizer over text and delimiters (never an empty one).
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters);

// Case-sensitive word match: each space-separated query word is part of a text word, in
// increasing word order, or the query's letters are the initials of text words in order
// ("NYC" matches "New York City"). A one-character query matches a text starting with it.
// scoreOut receives 1000 on a match, else 0.
bool MatchWords(std::string_view query, std::string_view text, int& scoreOut);

} // namespace Vellamorph::Core
