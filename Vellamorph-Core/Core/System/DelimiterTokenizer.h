#pragma once
// Shared body of StringTokenizer and WStringTokenizer: a text it owns, a 256-bit delimiter
// set and a position. A wide unit is a delimiter when its low byte is in the set (so with
// a space delimiter U+0120 splits too). Tokens never come out empty, except the runs of
// repeated delimiters that NextTokenAndDelimiters reports on their own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Core {

template <class C>
class DelimiterTokenizer {
public:
    using String = std::basic_string<C>;
    using View = std::basic_string_view<C>;

    DelimiterTokenizer() = default;
    DelimiterTokenizer(View text, View delimiters) { Reset(text, delimiters); }

    // Replaces the text and adds to the delimiter set; position and old delimiters stay.
    void Reset(View text, View delimiters);
    bool NextToken(String& token);
    // The next token with the one delimiter after it; a run of further delimiters comes
    // back as an empty token with the run (less its first character) as delimiters.
    bool NextTokenAndDelimiters(String& token, String& delimiters);
    // From the first non-delimiter at or after the position; the position stays.
    String GetRemainder() const;
    String FirstToken();
    void AllTokens(std::vector<String>& list);

private:
    bool IsDelimiter(C c) const
    {
        const uint8_t b = uint8_t(c & 0xFF);
        return (m_delimiters[b >> 6] >> (b & 63)) & 1;
    }
    void SkipDelimiters();
    void TakeToken(String& token);

    String m_text;
    uint64_t m_delimiters[4] = {};
    uint32_t m_position = 0;
};

extern template class DelimiterTokenizer<char>;
extern template class DelimiterTokenizer<char16_t>;

} // namespace Vellamorph::Core
