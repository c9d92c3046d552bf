#include "Vellamorph-Core/Core/System/DelimiterTokenizer.h"

namespace Vellamorph::Core {

template <class C>
void DelimiterTokenizer<C>::Reset(View text, View delimiters)
{
    m_text.assign(text);
    for (C d : delimiters) {
        const uint8_t b = uint8_t(d & 0xFF);
        m_delimiters[b >> 6] |= uint64_t(1) << (b & 63);
    }
}

template <class C>
void DelimiterTokenizer<C>::SkipDelimiters()
{
    while (m_position < m_text.size() && IsDelimiter(m_text[m_position]))
        ++m_position;
}

// Takes the token at the position up to the next delimiter, leaving the position on it.
template <class C>
void DelimiterTokenizer<C>::TakeToken(String& token)
{
    const uint32_t start = m_position;
    while (m_position < m_text.size() && !IsDelimiter(m_text[m_position]))
        ++m_position;
    token.assign(m_text, start, m_position - start);
}

template <class C>
bool DelimiterTokenizer<C>::NextToken(String& token)
{
    token.clear();
    SkipDelimiters();
    if (m_position >= m_text.size())
        return false;
    TakeToken(token);
    return true;
}

template <class C>
bool DelimiterTokenizer<C>::NextTokenAndDelimiters(String& token, String& delimiters)
{
    token.clear();
    delimiters.clear();
    const uint32_t runStart = m_position;
    SkipDelimiters();
    // The run's first character was reported with the previous token.
    if (m_position > runStart + 1 && runStart < m_text.size()) {
        delimiters.assign(m_text, runStart + 1, m_position - runStart - 1);
        return true;
    }
    if (m_position >= m_text.size())
        return false;
    TakeToken(token);
    if (m_position < m_text.size())
        delimiters.assign(1, m_text[m_position]);
    return true;
}

template <class C>
typename DelimiterTokenizer<C>::String DelimiterTokenizer<C>::GetRemainder() const
{
    size_t i = m_position;
    while (i < m_text.size() && IsDelimiter(m_text[i]))
        ++i;
    return i < m_text.size() ? m_text.substr(i) : String();
}

template <class C>
typename DelimiterTokenizer<C>::String DelimiterTokenizer<C>::FirstToken()
{
    m_position = 0;
    String token;
    NextToken(token);
    return token;
}

template <class C>
void DelimiterTokenizer<C>::AllTokens(std::vector<String>& list)
{
    m_position = 0;
    String token;
    while (NextToken(token))
        list.push_back(token);
}

template class DelimiterTokenizer<char>;
template class DelimiterTokenizer<char16_t>;

} // namespace Vellamorph::Core
