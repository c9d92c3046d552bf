#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Vellamorph::Core {

bool Stream::IsAtEnd(Stream& stream) { return stream.GetPosition() >= stream.GetSize(); }

void Stream::ReadLine(Stream& stream, std::string& out, bool keepLineEnds)
{
    out.clear();
    while (stream.GetPosition() < stream.GetSize()) {
        char c = 0;
        // A device that delivers nothing below its end ends the line instead of spinning.
        if (stream.Read(&c, 1) != 1)
            return;
        if (c == '\r') {
            if (keepLineEnds)
                continue;
            char next = 0;
            if (stream.Read(&next, 1) == 1 && next != '\n')
                stream.SetPosition(static_cast<int64_t>(stream.GetPosition()) - 1, kBegin);
            return;
        }
        if (c == '\n') {
            if (!keepLineEnds)
                return;
            out.push_back(c);
            continue;
        }
        if (c == '\0')
            return;
        out.push_back(c);
    }
}

void Stream::WriteString(Stream& stream, const std::string& text, bool writeTerminator)
{
    static const char crlf[2] = {'\r', '\n'};
    for (char c : text) {
        if (c == '\n')
            stream.Write(crlf, 2);
        else
            stream.Write(&c, 1);
    }
    if (writeTerminator) {
        const char zero = 0;
        stream.Write(&zero, 1);
    }
}

void Stream::Printf(Stream& stream, const char* format, ...)
{
    constexpr size_t kBufferSize = 65536;
    std::vector<char> buffer(kBufferSize);
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer.data(), kBufferSize, format, args);
    va_end(args);
    if (n < 0)
        return;
    // Longer output is cut at the buffer's end.
    size_t len = static_cast<size_t>(n) < kBufferSize ? static_cast<size_t>(n) : kBufferSize - 1;
    WriteString(stream, std::string(buffer.data(), len), false);
}

} // namespace Vellamorph::Core
