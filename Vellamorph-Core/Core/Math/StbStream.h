#pragma once
// Reading, skipping and end-of-data over a Core stream in the shape stb_image's callbacks
// take. A skip never moves past the end of the stream, so a corrupt length only ends the data.
// A read that finds nothing left is remembered: stb_image fills missing bytes with zeros and
// would otherwise accept a file cut short.
#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core::StbStream {

struct Source {
    Stream* stream = nullptr;
    bool ranOut = false;
};

inline int Read(void* user, char* data, int size)
{
    auto* source = static_cast<Source*>(user);
    if (!source || !source->stream || !data || size <= 0)
        return 0;
    const auto n = static_cast<int>(source->stream->Read(data, static_cast<uint64_t>(size)));
    if (n == 0)
        source->ranOut = true;
    return n;
}

inline void Skip(void* user, int n)
{
    auto* source = static_cast<Source*>(user);
    if (!source || !source->stream)
        return;
    Stream* stream = source->stream;
    const int64_t position = static_cast<int64_t>(stream->GetPosition());
    const int64_t size = static_cast<int64_t>(stream->GetSize());
    int64_t target = position + n;
    if (target > size) {
        target = size;
        source->ranOut = true;
    }
    if (target < 0)
        target = 0;
    stream->SetPosition(target - position, Stream::kCurrent);
}

inline int AtEnd(void* user)
{
    auto* source = static_cast<Source*>(user);
    return !source || !source->stream || Stream::IsAtEnd(*source->stream) ? 1 : 0;
}

} // namespace Vellamorph::Core::StbStream
