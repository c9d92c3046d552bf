#pragma once
// Splits one line at a single delimiter character and hands out tokens as NUL-terminated
// texts inside its own working copy, without allocating per token. Tokens stay valid
// until the reader is destroyed; runs of the delimiter give no empty tokens.
#include <cstdint>
#include <string>
#include <string_view>

namespace Vellamorph::Core {

class TokenReader {
public:
    // The delimiter is the first character of delimiters (NUL when it is empty).
    TokenReader(std::string_view text, std::string_view delimiters);
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The next token, or false and null when only delimiters (or nothing) remain.
    bool NextToken(const char*& token);

private:
    std::string m_text;
    std::string m_work;  // the line and three blanks; tokens are cut out of it in place
    char m_delimiter;
    int32_t m_position = 0;
    int32_t m_end;
};

} // namespace Vellamorph::Core
