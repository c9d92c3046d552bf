#pragma once
// The process-wide FreeType library, shared through a plain (not atomic) use count: created
// by the first user, destroyed when the last one leaves. Thin wrappers over the FreeType calls
// the fonts make. Used from the thread that updates the text nodes only.
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Vellamorph::Core {

class FreeTypeHandler {
public:
    static void Init();
    static void Release();
    static FT_Error OpenFace(const FT_Open_Args* args, FT_Long faceIndex, FT_Face* face);
    static FT_Memory GetMemory();
    static FT_Error DoneFace(FT_Face face);
    static FT_UInt GetCharIndex(FT_Face face, FT_ULong code);
    static FT_Error LoadGlyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags);
    static FT_Error RenderGlyph(FT_GlyphSlot slot, FT_Render_Mode mode);
    static FT_Error SetCharSize(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horizontalDpi,
                                FT_UInt verticalDpi);
    static FT_Error SetPixelSizes(FT_Face face, FT_UInt width, FT_UInt height);
    static FT_Error GetKerning(FT_Face face, FT_UInt left, FT_UInt right, FT_UInt mode, FT_Vector* kerning);
    static int UseCount();
};

} // namespace Vellamorph::Core
