#pragma once
// One FreeType face opened on a Core stream (not owned) through FreeType's stream callbacks.
// Every read sets the stream's position first, so faces sharing a stream read in turn.
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Vellamorph::Core {

class Stream;

class FontFace {
public:
    static unsigned long StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                    unsigned long count);

    FT_Face face = nullptr;
    Stream* stream = nullptr;
    FT_Open_Args openArgs{};
    FT_StreamRec streamRecord{};
};

} // namespace Vellamorph::Core
