#pragma once
// A font face at one size that builds glyphs on demand, keyed by 16-bit character code. The
// preload set is built by Load, together with FreeType's pair kerning and an optical kerning
// measured from the glyph shapes; glyphs built later have neither. The font owns its glyphs.
#include "Vellamorph-Core/Core/Math/Vector2.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace Vellamorph::Core {

class FontFace;
class Glyph;
class Stream;

class Font {
public:
    template <class T>
    using PairMap = std::map<uint16_t, std::map<uint16_t, std::pair<T, T>>>;

    Font();
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Load(Stream* stream, int32_t size, int32_t variant, float scale);
    bool LoadGlyph(uint32_t code);
    Glyph* GetGlyph(uint32_t code, bool build);
    std::pair<int32_t, int32_t> GetKerning(uint32_t left, uint32_t right);
    std::pair<float, float> GetOpticalKerning(uint32_t left, uint32_t right);
    uint32_t GetGlyphCount() const { return glyphs.count; }
    Glyph* GetGlyphByIndex(uint32_t position) const { return position < glyphs.count ? glyphs[position] : nullptr; }
    int32_t GetGlyphSlot(uint32_t code) const { return glyphSlots[code & 0xFFFF]; }
    void BuildOpticalKerning();
    // Copies an 8-bit coverage bitmap into the glyph, rows x width bytes.
    static void CopyCoverage(Glyph& glyph, const FT_Bitmap& bitmap);

    Array<Glyph*> glyphs;
    std::unique_ptr<int32_t[]> glyphSlots;  // 65,536 entries: position in glyphs, or -1
    PairMap<int32_t> m_kerningMap;
    PairMap<float> m_opticalKerningMap;
    int32_t size = 0;
    int32_t variant = 0;
    float scale = 1.0f;
    FontFace* face = nullptr;
    float minX, minY, maxX, maxY;

private:
    void CloseFace();
};

} // namespace Vellamorph::Core
