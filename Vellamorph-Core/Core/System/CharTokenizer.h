#pragma once
// Splits a narrow text at one delimiter byte; runs of it give no empty tokens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Core {

class CharTokenizer {
public:
    CharTokenizer() = default;
    // The delimiter is the first byte of delimiterString (NUL when it is empty).
    CharTokenizer(std::string_view text, std::string_view delimiterString);

    // Replaces text and delimiter; the position stays.
    void Reset(std::string_view text, std::string_view delimiterString);
    bool NextToken(std::string& token);
    // From the first delimiter at or after the position, that delimiter included; empty
    // when none follows. The position stays.
    std::string GetRemainder() const;
    std::string FirstToken();
    void AllTokens(std::vector<std::string>& list);

private:
    std::string m_text;
    char m_delimiter = '\0';
    uint32_t m_position = 0;
};

} // namespace Vellamorph::Core
