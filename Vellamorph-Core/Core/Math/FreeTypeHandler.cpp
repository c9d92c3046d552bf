#include "Vellamorph-Core/Core/Math/FreeTypeHandler.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include FT_MODULE_H

#include <cstdlib>

namespace Vellamorph::Core {

namespace {

FT_Library g_ftLibrary = nullptr;
int g_useCount = 0;

// The library's memory manager, ours so that stream records can name it.
void* Allocate(FT_Memory, long size)
{
    return std::malloc(static_cast<size_t>(size));
}
void Free(FT_Memory, void* block)
{
    std::free(block);
}
void* Reallocate(FT_Memory, long, long size, void* block)
{
    return std::realloc(block, static_cast<size_t>(size));
}
FT_MemoryRec_ g_memory = {nullptr, Allocate, Free, Reallocate};

} // namespace

void FreeTypeHandler::Init()
{
    if (g_useCount == 0) {
        // What FT_Init_FreeType does, with the memory manager kept at hand.
        FT_Error error = FT_New_Library(&g_memory, &g_ftLibrary);
        if (!error) {
            FT_Add_Default_Modules(g_ftLibrary);
            FT_Set_Default_Properties(g_ftLibrary);
        } else {
            g_ftLibrary = nullptr;
            VM_ASSERT_FAILED("false") << "unable to init FreeType";
        }
    }
    ++g_useCount;
}

void FreeTypeHandler::Release()
{
    if (g_useCount <= 0)
        return;
    if (--g_useCount == 0 && g_ftLibrary) {
        FT_Done_Library(g_ftLibrary);
        g_ftLibrary = nullptr;
    }
}

FT_Error FreeTypeHandler::OpenFace(const FT_Open_Args* args, FT_Long faceIndex, FT_Face* face)
{
    if (!g_ftLibrary)
        VM_ASSERT_FAILED("g_ftLibrary");
    return FT_Open_Face(g_ftLibrary, args, faceIndex, face);
}

FT_Memory FreeTypeHandler::GetMemory()
{
    return &g_memory;
}

FT_Error FreeTypeHandler::DoneFace(FT_Face face)
{
    return FT_Done_Face(face);
}

FT_UInt FreeTypeHandler::GetCharIndex(FT_Face face, FT_ULong code)
{
    return FT_Get_Char_Index(face, code);
}

FT_Error FreeTypeHandler::LoadGlyph(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags)
{
    return FT_Load_Glyph(face, glyphIndex, flags);
}

FT_Error FreeTypeHandler::RenderGlyph(FT_GlyphSlot slot, FT_Render_Mode mode)
{
    return FT_Render_Glyph(slot, mode);
}

FT_Error FreeTypeHandler::SetCharSize(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horizontalDpi,
                                      FT_UInt verticalDpi)
{
    return FT_Set_Char_Size(face, width, height, horizontalDpi, verticalDpi);
}

FT_Error FreeTypeHandler::SetPixelSizes(FT_Face face, FT_UInt width, FT_UInt height)
{
    return FT_Set_Pixel_Sizes(face, width, height);
}

FT_Error FreeTypeHandler::GetKerning(FT_Face face, FT_UInt left, FT_UInt right, FT_UInt mode, FT_Vector* kerning)
{
    return FT_Get_Kerning(face, left, right, mode, kerning);
}

int FreeTypeHandler::UseCount()
{
    return g_useCount;
}

} // namespace Vellamorph::Core
