#pragma once
// One scanner call written as a line of text, so transcripts of two scans compare as strings:
// "E:name,attr=value 'data'@line".
#include <cstdint>
#include <string>

namespace Vellamorph::TestSupport {

inline std::string XmlElementCall(const char* name, int32_t count, const char** attributes, const char* data,
                                  int32_t line)
{
    std::string call = std::string("E:") + name;
    for (int32_t i = 0; i + 1 < count; i += 2)
        call += std::string(",") + attributes[i] + "=" + attributes[i + 1];
    if (data)
        call += std::string(" '") + data + "'";
    call += "@" + std::to_string(line);
    return call;
}

} // namespace Vellamorph::TestSupport
