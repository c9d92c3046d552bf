#include "Vellamorph-Core/Core/Math/Font.h"

#include "Vellamorph-Core/Core/Math/FTContour.h"
#include "Vellamorph-Core/Core/Math/FontFace.h"
#include "Vellamorph-Core/Core/Math/FreeTypeHandler.h"
#include "Vellamorph-Core/Core/Math/Glyph.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Vellamorph::Core {

namespace {

constexpr float F = Glyph::kEmptyBound;

// Latin letters with the Nordic ones, digits and punctuation; 0x3B appears twice.
constexpr uint16_t kPreload[100] = {
    0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71,
    0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xE5, 0xE4, 0xF6, 0x41, 0x42, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56,
    0x57, 0x58, 0x59, 0x5A, 0xC5, 0xC4, 0xD6, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
    0x21, 0x22, 0x23, 0xA4, 0x25, 0x26, 0x2F, 0x28, 0x29, 0x5C, 0x2C, 0x2E, 0x2D, 0x2A, 0x3F, 0x40, 0x24,
    0xA3, 0x80, 0x5B, 0x5D, 0x27, 0x3C, 0x3E, 0x20, 0x3B, 0x7C, 0x3A, 0x3B, 0x2B, 0x3D, 0xFF};

template <class T>
std::pair<T, T> Lookup(const Font::PairMap<T>& map, const Glyph* left, const Glyph* right)
{
    if (!left || !right)
        return {0, 0};
    const auto l = map.find(static_cast<uint16_t>(left->glyphIndex));
    if (l == map.end())
        return {0, 0};
    const auto r = l->second.find(static_cast<uint16_t>(right->glyphIndex));
    return r == l->second.end() ? std::pair<T, T>{0, 0} : r->second;
}

} // namespace

// 8-bit coverage, row by row at FreeType's own pitch (which may pad rows, and is negative for
// bitmaps stored bottom-up).
void Font::CopyCoverage(Glyph& glyph, const FT_Bitmap& bitmap)
{
    if (bitmap.rows == 0 || bitmap.width == 0 || !bitmap.buffer)
        return;
    const uint64_t pitch = static_cast<uint64_t>(std::abs(bitmap.pitch));
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || pitch < bitmap.width) {
        VM_WARNING << "Font: unexpected coverage bitmap (mode " << int(bitmap.pixel_mode) << ", pitch " << bitmap.pitch
                   << ", width " << bitmap.width << ")";
        return;
    }
    glyph.coverage.Reserve(bitmap.rows * bitmap.width);
    glyph.coverage.count = bitmap.rows * bitmap.width;
    for (uint32_t j = 0; j < bitmap.rows; ++j) {
        const uint32_t sourceRow = bitmap.pitch >= 0 ? j : bitmap.rows - 1 - j;
        std::memcpy(glyph.coverage.data + static_cast<uint64_t>(j) * bitmap.width, bitmap.buffer + sourceRow * pitch,
                    bitmap.width);
    }
    glyph.coverageWidth = bitmap.width;
    glyph.coverageRows = bitmap.rows;
}

Font::Font() : glyphSlots(new int32_t[65536]), minX(F), minY(F), maxX(-F), maxY(-F)
{
    std::fill(glyphSlots.get(), glyphSlots.get() + 65536, -1);
}

Font::~Font()
{
    CloseFace();
    for (Glyph* g : glyphs)
        delete g;
    glyphs.FreeStorage();
}

void Font::CloseFace()
{
    if (!face)
        return;
    if (face->face)
        FreeTypeHandler::DoneFace(face->face);
    delete face;
    face = nullptr;
}

bool Font::Load(Stream* stream, int32_t size_, int32_t variant_, float scale_)
{
    if (!stream) {
        VM_ASSERT_FAILED("false") << "invalid memstream";
        return false;
    }
    CloseFace();
    size = size_;
    variant = variant_;

    auto* record = new FontFace;
    record->stream = stream;
    record->streamRecord.size = static_cast<unsigned long>(stream->GetSize());
    record->streamRecord.pos = 0;
    record->streamRecord.descriptor.pointer = stream;
    record->streamRecord.read = &FontFace::StreamRead;
    record->streamRecord.close = nullptr;
    record->streamRecord.memory = FreeTypeHandler::GetMemory();
    record->openArgs.flags = FT_OPEN_STREAM;
    record->openArgs.stream = &record->streamRecord;
    const auto fail = [&] {
        if (record->face)
            FreeTypeHandler::DoneFace(record->face);
        delete record;
        return false;
    };

    FT_Error error = FreeTypeHandler::OpenFace(&record->openArgs, 0, &record->face);
    if (error) {
        VM_ASSERT_FAILED("false") << "unable to load font. Error: " << error;
        return fail();
    }
    scale = scale_;
    FT_Face ft = record->face;
    if (FT_IS_SCALABLE(ft)) {
        const float height = static_cast<float>(size) * 64.0f * scale;
        // Sizes a 26.6 value cannot hold are refused like any FreeType sizing error.
        error = std::isfinite(height) && std::fabs(height) < 2147483647.0f
                    ? FreeTypeHandler::SetCharSize(ft, 0, static_cast<FT_F26Dot6>(height), 0, 0)
                    : FT_Err_Invalid_Pixel_Size;
    } else if (ft->num_fixed_sizes > 0) {
        const int strike = std::clamp(size, 0, ft->num_fixed_sizes - 1);
        error = FreeTypeHandler::SetPixelSizes(ft, static_cast<FT_UInt>(ft->available_sizes[strike].width),
                                               static_cast<FT_UInt>(ft->available_sizes[strike].height));
    } else {
        error = FT_Err_Invalid_Pixel_Size;
    }
    if (error) {
        VM_ASSERT_FAILED("false") << "unable to set font size. Error: " << error;
        return fail();
    }

    face = record;
    minX = minY = F;
    maxX = maxY = -F;
    for (uint16_t code : kPreload)
        LoadGlyph(code);
    for (Glyph* g : glyphs)
        g->Move(-minX, -minY);

    if (FT_HAS_KERNING(ft)) {
        for (Glyph* left : glyphs)
            for (Glyph* right : glyphs) {
                FT_Vector k{};
                if (FreeTypeHandler::GetKerning(ft, left->glyphIndex, right->glyphIndex, FT_KERNING_UNFITTED, &k) == 0 &&
                    (k.x != 0 || k.y != 0))
                    m_kerningMap[static_cast<uint16_t>(left->glyphIndex)][static_cast<uint16_t>(right->glyphIndex)] = {
                        static_cast<int32_t>(k.x), static_cast<int32_t>(k.y)};
            }
    }
    BuildOpticalKerning();
    return true;
}

bool Font::LoadGlyph(uint32_t code)
{
    code &= 0xFFFF;
    if (glyphSlots[code] != -1)
        return true;
    if (!face)
        return false;
    FT_Face ft = face->face;
    const FT_UInt index = FreeTypeHandler::GetCharIndex(ft, code);
    if (FreeTypeHandler::LoadGlyph(ft, index, FT_LOAD_NO_BITMAP) != 0 || !ft->glyph)
        return false;
    const FT_Outline& outline = ft->glyph->outline;

    std::vector<std::unique_ptr<FTContour>> contours;
    std::vector<FTContour*> raw;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int end = outline.contours[c];
        if (end < start || end >= outline.n_points) {
            VM_WARNING << "Font: glyph " << index << " has a contour outside its points";
            break;
        }
        contours.push_back(std::make_unique<FTContour>(outline.points + start, outline.tags + start, end - start + 1));
        raw.push_back(contours.back().get());
        start = end + 1;
    }
    auto* glyph = new Glyph;
    glyph->Tessellate(1.0f, raw.data(), static_cast<int>(raw.size()), outline.flags);
    glyph->glyphIndex = index;
    glyph->advance = {static_cast<float>(ft->glyph->advance.x), static_cast<float>(ft->glyph->advance.y)};
    if (FreeTypeHandler::RenderGlyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0)
        CopyCoverage(*glyph, ft->glyph->bitmap);

    minX = std::fmin(minX, glyph->minX);
    minY = std::fmin(minY, glyph->minY);
    maxX = std::fmax(maxX, glyph->maxX);
    maxY = std::fmax(maxY, glyph->maxY);
    glyphSlots[code] = static_cast<int32_t>(glyphs.count);
    glyphs.PushBack(glyph);
    return true;
}

Glyph* Font::GetGlyph(uint32_t code, bool build)
{
    code &= 0xFFFF;
    if (glyphSlots[code] == -1 && build) {
        const uint32_t before = glyphs.count;
        LoadGlyph(code);
        if (glyphs.count > before)
            glyphs[glyphs.count - 1]->Move(-minX, -minY);
    }
    const int32_t slot = glyphSlots[code];
    return slot >= 0 && static_cast<uint32_t>(slot) < glyphs.count ? glyphs[static_cast<uint32_t>(slot)] : nullptr;
}

std::pair<int32_t, int32_t> Font::GetKerning(uint32_t left, uint32_t right)
{
    const Glyph* l = GetGlyph(left, true);
    const Glyph* r = GetGlyph(right, true);
    return Lookup(m_kerningMap, l, r);
}

std::pair<float, float> Font::GetOpticalKerning(uint32_t left, uint32_t right)
{
    const Glyph* l = GetGlyph(left, true);
    const Glyph* r = GetGlyph(right, true);
    return Lookup(m_opticalKerningMap, l, r);
}

void Font::BuildOpticalKerning()
{
    m_opticalKerningMap.clear();
    std::vector<float> rows, leftGaps;
    for (Glyph* left : glyphs) {
        if (!(left->minY < left->maxY))
            continue;
        // The rows scanned are the left glyph's; its own gaps are the same for every partner.
        const float step = std::max((left->maxY - left->minY) / 64.0f, 1.0f);
        rows.clear();
        leftGaps.clear();
        for (float y = left->minY;;) {
            rows.push_back(y);
            leftGaps.push_back(left->RayDistance({left->maxX + 1.0f, y}, {-1.0f, 0.0f}));
            y += step;
            if (!(y < left->maxY))
                break;
        }
        auto& row = m_opticalKerningMap[static_cast<uint16_t>(left->glyphIndex)];
        for (Glyph* right : glyphs) {
            float best = F;
            for (size_t i = 0; i < rows.size(); ++i)
                best = std::min(best, leftGaps[i] + right->RayDistance({right->minX - 1.0f, rows[i]}, {1.0f, 0.0f}));
            if (best < 1000000.0f)
                row.emplace(static_cast<uint16_t>(right->glyphIndex), std::pair<float, float>{(2.0f - best) * 0.5f, 0.0f});
        }
        if (row.empty())
            m_opticalKerningMap.erase(static_cast<uint16_t>(left->glyphIndex));
    }
}

} // namespace Vellamorph::Core
