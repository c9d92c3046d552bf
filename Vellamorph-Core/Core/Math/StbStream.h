#pragma once
// Reading, skipping and end-of-data over a Core stream in the shape stb_image's callbacks
// take. A skip never moves past the end of the stream, so a corrupt length only ends the data.
#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core::StbStream {

inline int Read(void* user, char* data, int size)
{
    if (!user || !data || size <= 0)
        return 0;
    return static_cast<int>(static_cast<Stream*>(user)->Read(data, static_cast<uint64_t>(size)));
}

inline void Skip(void* user, int n)
{
    auto* stream = static_cast<Stream*>(user);
    if (!stream)
        return;
    const int64_t position = static_cast<int64_t>(stream->GetPosition());
    const int64_t size = static_cast<int64_t>(stream->GetSize());
    int64_t target = position + n;
    if (target > size)
        target = size;
    if (target < 0)
        target = 0;
    stream->SetPosition(target - position, Stream::kCurrent);
}

inline int AtEnd(void* user)
{
    return !user || Stream::IsAtEnd(*static_cast<Stream*>(user)) ? 1 : 0;
}

} // namespace Vellamorph::Core::StbStream
