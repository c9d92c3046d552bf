#include "Vellamorph-Core/Core/System/StringSplitting.h"

#include "Vellamorph-Core/Core/System/StringTokenizer.h"

namespace Vellamorph::Core {

namespace {

bool WordsInOrder(const std::vector<std::string>& queryWords, const std::vector<std::string>& textWords)
{
    size_t next = 0;
    for (const std::string& word : queryWords) {
        while (next < textWords.size() && textWords[next].find(word) == std::string::npos)
            ++next;
        if (next == textWords.size())
            return false;
        ++next;
    }
    return true;
}

bool Initials(std::string_view query, const std::vector<std::string>& textWords)
{
    size_t next = 0;
    for (char c : query) {
        if (c == ' ')
            continue;
        while (next < textWords.size() && textWords[next][0] != c)
            ++next;
        if (next == textWords.size())
            return false;
        ++next;
    }
    return true;
}

} // namespace

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> tokens;
    StringTokenizer(text, delimiters).AllTokens(tokens);
    return tokens;
}

bool MatchWords(std::string_view query, std::string_view text, int& scoreOut)
{
    bool match;
    if (query.size() == 1 && !text.empty()) {
        match = text[0] == query[0];
    } else {
        const std::vector<std::string> textWords = SplitString(text, " ");
        if (textWords.empty()) {
            match = false;
        } else {
            match = WordsInOrder(SplitString(query, " "), textWords) || Initials(query, textWords);
        }
    }
    scoreOut = match ? 1000 : 0;
    return match;
}

} // namespace Vellamorph::Core
