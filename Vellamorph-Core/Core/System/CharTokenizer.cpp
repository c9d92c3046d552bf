#include "Vellamorph-Core/Core/System/CharTokenizer.h"

namespace Vellamorph::Core {

CharTokenizer::CharTokenizer(std::string_view text, std::string_view delimiterString)
{
    Reset(text, delimiterString);
}

void CharTokenizer::Reset(std::string_view text, std::string_view delimiterString)
{
    m_text.assign(text);
    m_delimiter = delimiterString.empty() ? '\0' : delimiterString[0];
}

bool CharTokenizer::NextToken(std::string& token)
{
    token.clear();
    while (m_position < m_text.size() && m_text[m_position] == m_delimiter)
        ++m_position;
    if (m_position >= m_text.size())
        return false;
    const uint32_t start = m_position;
    while (m_position < m_text.size() && m_text[m_position] != m_delimiter)
        ++m_position;
    token.assign(m_text, start, m_position - start);
    return true;
}

std::string CharTokenizer::GetRemainder() const
{
    if (m_position >= m_text.size())
        return std::string();
    const size_t at = m_text.find(m_delimiter, m_position);
    return at == std::string::npos ? std::string() : m_text.substr(at);
}

std::string CharTokenizer::FirstToken()
{
    m_position = 0;
    std::string token;
    NextToken(token);
    return token;
}

void CharTokenizer::AllTokens(std::vector<std::string>& list)
{
    m_position = 0;
    std::string token;
    while (NextToken(token))
        list.push_back(token);
}

} // namespace Vellamorph::Core
