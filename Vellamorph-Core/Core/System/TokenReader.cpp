#include "Vellamorph-Core/Core/System/TokenReader.h"

#include <algorithm>
#include <limits>

namespace Vellamorph::Core {

TokenReader::TokenReader(std::string_view text, std::string_view delimiters)
    : m_text(text),
      m_work(std::string(text) + "   "),
      m_delimiter(delimiters.empty() ? '\0' : delimiters[0]),
      // The position is a 32-bit index; a longer line is read up to what it can reach.
      m_end(int32_t(std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max())))
{
}

bool TokenReader::NextToken(const char*& token)
{
    token = nullptr;
    while (m_position < m_end && m_text[m_position] == m_delimiter)
        ++m_position;
    if (m_position >= m_end)
        return false;
    const int32_t start = m_position;
    while (m_position < m_end && m_text[m_position] != m_delimiter)
        ++m_position;
    m_work[m_position] = '\0';
    token = m_work.c_str() + start;
    return true;
}

} // namespace Vellamorph::Core
