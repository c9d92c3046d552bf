#include "Vellamorph-Core/Core/Math/FontFace.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core {

unsigned long FontFace::StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                   unsigned long count)
{
    // FreeType seeks with a count of 0; success is 0.
    if (!buffer || count == 0)
        return 0;
    auto* source = static_cast<Stream*>(stream->descriptor.pointer);
    if (!source) {
        VM_ASSERT_FAILED("src != 0") << "invalid file stream";
        return 0;
    }
    source->SetPosition(static_cast<int64_t>(offset), Stream::kBegin);
    return static_cast<unsigned long>(source->Read(buffer, count));
}

} // namespace Vellamorph::Core
