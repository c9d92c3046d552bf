#include "Vellamorph-Core/Core/Math/Font.h"
#include "Vellamorph-Core/Core/Math/FontFace.h"
#include "Vellamorph-Core/Core/Math/FontResource.h"
#include "Vellamorph-Core/Core/Math/FreeTypeHandler.h"
#include "Vellamorph-Core/Core/Math/Glyph.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Vellamorph::Core;
using Vellamorph::TestSupport::LogCapture;

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<uint8_t> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A resource over a copy of the file's bytes, which the resource then owns.
std::unique_ptr<FontResource> ResourceFor(const std::vector<uint8_t>& bytes)
{
    auto resource = std::make_unique<FontResource>();
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    resource->SetData(copy, static_cast<int32_t>(bytes.size()));
    return resource;
}

// One loaded font for the whole suite: the optical pass makes loading take a moment.
class FontTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto bytes = ReadFile(kSans);
        if (bytes.empty())
            return;
        s_resource = ResourceFor(bytes).release();
        s_font = s_resource->FindOrCreateFont(32, 0, 1.0f);
    }
    static void TearDownTestSuite()
    {
        delete s_resource;
        s_resource = nullptr;
        s_font = nullptr;
    }
    void SetUp() override
    {
        if (!s_font)
            GTEST_SKIP() << kSans << " missing (fonts-dejavu-core)";
    }

    static FontResource* s_resource;
    static Font* s_font;
};

FontResource* FontTest::s_resource = nullptr;
Font* FontTest::s_font = nullptr;

} // namespace

TEST_F(FontTest, PreloadBuildsNinetyNineGlyphsStartingWithA)
{
    ASSERT_NE(s_font->face, nullptr);
    EXPECT_EQ(s_font->GetGlyphSlot(0x61), 0);
    EXPECT_GE(s_font->GetGlyphCount(), 99u);  // later tests may have built more
    EXPECT_EQ(s_font->GetGlyphSlot(0x3B), 93);
    EXPECT_EQ(s_font->GetGlyphSlot(0xFF), 98);
    EXPECT_EQ(s_font->GetGlyphByIndex(0), s_font->GetGlyph(0x61, false));
    EXPECT_EQ(s_font->GetGlyphByIndex(100000), nullptr);
}

TEST_F(FontTest, GlyphsAreMovedToTheFontsOrigin)
{
    // Every preloaded glyph lies at or above (0, 0) and one of them touches each axis.
    float minX = Glyph::kEmptyBound, minY = Glyph::kEmptyBound;
    for (uint32_t i = 0; i < 99; ++i) {
        const Glyph* g = s_font->GetGlyphByIndex(i);
        if (g->vertexCount == 0)
            continue;
        minX = std::min(minX, g->minX);
        minY = std::min(minY, g->minY);
    }
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(minY, 0.0f);
}

TEST_F(FontTest, LetterOHasAHole)
{
    const Glyph* o = s_font->GetGlyph('o', false);
    ASSERT_NE(o, nullptr);
    EXPECT_GT(o->triangleCount, 10u);
    float area = 0;
    for (uint32_t t = 0; t < o->triangleCount; ++t) {
        const Vector2 a = o->vertices[o->triangleIndices[3 * t]], b = o->vertices[o->triangleIndices[3 * t + 1]],
                      c = o->vertices[o->triangleIndices[3 * t + 2]];
        area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    // The ring's area is well below its bounding box's.
    const float box = (o->maxX - o->minX) * (o->maxY - o->minY);
    EXPECT_LT(area, 0.6f * box);
    EXPECT_GT(area, 0.2f * box);
    // The centre of the ring is empty: a ray from it meets the inner edge at once.
    const Vector2 centre = {(o->minX + o->maxX) / 2, (o->minY + o->maxY) / 2};
    EXPECT_LT(o->RayDistance(centre, {1, 0}), (o->maxX - o->minX) / 2);
    EXPECT_GT(o->advance.x, 0.0f);
}

TEST_F(FontTest, SpaceHasNoGeometry)
{
    const Glyph* space = s_font->GetGlyph(' ', false);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->vertexCount, 0u);
    EXPECT_EQ(space->coverageRows, 0u);
    EXPECT_GT(space->advance.x, 0.0f);
}

TEST_F(FontTest, CoverageMatchesFreeTypeRowByRow)
{
    // "i" is narrower than its padded row pitch.
    const Glyph* glyph = s_font->GetGlyph('i', false);
    ASSERT_NE(glyph, nullptr);
    FT_Face ft = s_font->face->face;
    ASSERT_EQ(FT_Load_Glyph(ft, glyph->glyphIndex, FT_LOAD_NO_BITMAP), 0);
    ASSERT_EQ(FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    ASSERT_EQ(glyph->coverageWidth, bitmap.width);
    ASSERT_EQ(glyph->coverageRows, bitmap.rows);
    for (unsigned j = 0; j < bitmap.rows; ++j)
        for (unsigned k = 0; k < bitmap.width; ++k)
            ASSERT_EQ(glyph->coverage[j * bitmap.width + k], bitmap.buffer[j * bitmap.pitch + k]) << j << "," << k;
}

struct PitchCase {
    const char* name;
    int pitch;
};

class CoveragePitch : public testing::TestWithParam<PitchCase> {};

TEST_P(CoveragePitch, RowsAreTakenAtTheRealPitch)
{
    // 3 x 2 coverage; padded rows carry 0xEE, which must never be copied.
    const int pitch = GetParam().pitch;
    std::vector<uint8_t> memory(2 * std::abs(pitch), 0xEE);
    const uint8_t top[] = {1, 2, 3}, bottom[] = {4, 5, 6};
    const bool up = pitch < 0;
    std::memcpy(memory.data() + (up ? std::abs(pitch) : 0), top, 3);
    std::memcpy(memory.data() + (up ? 0 : pitch), bottom, 3);
    FT_Bitmap bitmap{};
    bitmap.rows = 2;
    bitmap.width = 3;
    bitmap.pitch = pitch;
    bitmap.buffer = memory.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    Glyph glyph;
    Font::CopyCoverage(glyph, bitmap);
    ASSERT_EQ(glyph.coverageRows, 2u);
    ASSERT_EQ(glyph.coverageWidth, 3u);
    EXPECT_EQ(std::vector<uint8_t>(glyph.coverage.begin(), glyph.coverage.end()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Pitches, CoveragePitch,
                         testing::Values(PitchCase{"Tight", 3}, PitchCase{"Padded", 4}, PitchCase{"Wide", 8},
                                         PitchCase{"BottomUp", -4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Font, CoverageOfAnotherPixelModeIsSkipped)
{
    uint8_t memory[8] = {};
    FT_Bitmap bitmap{};
    bitmap.rows = 2;
    bitmap.width = 3;
    bitmap.pitch = 1;
    bitmap.buffer = memory;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    Glyph glyph;
    LogCapture log;
    Font::CopyCoverage(glyph, bitmap);
    EXPECT_EQ(glyph.coverageRows, 0u);
    EXPECT_EQ(log.records.size(), 1u);
}

TEST_F(FontTest, GlyphsOutsideThePreloadAreBuiltOnDemandWithoutKerning)
{
    EXPECT_EQ(s_font->GetGlyph(0x3A9, false), nullptr);  // Omega
    const uint32_t before = s_font->GetGlyphCount();
    Glyph* omega = s_font->GetGlyph(0x3A9, true);
    ASSERT_NE(omega, nullptr);
    EXPECT_EQ(s_font->GetGlyphCount(), before + 1);
    EXPECT_EQ(s_font->GetGlyph(0x3A9, false), omega);
    EXPECT_EQ(s_font->GetKerning(0x3A9, 'A'), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_EQ(s_font->GetOpticalKerning('A', 0x3A9), (std::pair<float, float>{0, 0}));
}

TEST_F(FontTest, CodesAreReducedToSixteenBits)
{
    EXPECT_EQ(s_font->GetGlyph(0x10061, false), s_font->GetGlyph(0x61, false));
    EXPECT_EQ(s_font->GetGlyphSlot(0x10061), 0);
}

TEST_F(FontTest, KerningComesFromTheFontFile)
{
    if (!FT_HAS_KERNING(s_font->face->face))
        GTEST_SKIP() << "this DejaVu Sans has no kerning table";
    EXPECT_FALSE(s_font->m_kerningMap.empty());
    const auto av = s_font->GetKerning('A', 'V');
    EXPECT_LT(av.first, 0);
    EXPECT_EQ(av.second, 0);
}

TEST_F(FontTest, OpticalKerningIsNeverPositive)
{
    EXPECT_FALSE(s_font->m_opticalKerningMap.empty());
    for (const auto& [left, row] : s_font->m_opticalKerningMap)
        for (const auto& [right, value] : row) {
            ASSERT_LE(value.first, 1e-3f);  // 0 up to the rounding of the ray distances
            ASSERT_EQ(value.second, 0.0f);
        }
    // "l" touches its box on both sides on the same rows.
    EXPECT_FLOAT_EQ(s_font->GetOpticalKerning('l', 'l').first, 0.0f);
    // "L" touches its right side only at the foot, where "T" keeps its distance.
    EXPECT_LT(s_font->GetOpticalKerning('L', 'T').first, -100.0f);
}

TEST_F(FontTest, CacheMatchesScaleWithinATolerance)
{
    EXPECT_EQ(s_resource->FindOrCreateFont(32, 0, 1.0005f), s_font);
    Font* other = s_resource->FindOrCreateFont(32, 0, 1.002f);
    EXPECT_NE(other, s_font);
    EXPECT_EQ(s_resource->FindOrCreateFont(32, 0, 1.002f), other);
    Font* variant = s_resource->FindOrCreateFont(32, 1, 1.0f);
    EXPECT_NE(variant, s_font);
    EXPECT_NE(variant, other);
    EXPECT_EQ(variant->variant, 1);
}

TEST(FontResource, UnreadableFontStaysCachedWithoutAFace)
{
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    auto resource = ResourceFor(junk);
    LogCapture log;
    Font* font = resource->FindOrCreateFont(20, 0, 1.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->face, nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_EQ(log.records[0].message.rfind("unable to load font. Error: ", 0), 0u) << log.records[0].message;
    EXPECT_EQ(resource->FindOrCreateFont(20, 0, 1.0f), font);
    EXPECT_EQ(font->GetGlyph('a', true), nullptr);
    EXPECT_EQ(font->GetKerning('a', 'b'), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_EQ(font->GetGlyphCount(), 0u);
}

TEST(FontResource, TruncatedFontFailsCleanly)
{
    auto bytes = ReadFile(kSans);
    if (bytes.empty())
        GTEST_SKIP() << kSans << " missing";
    bytes.resize(2000);
    auto resource = ResourceFor(bytes);
    LogCapture log;
    Font* font = resource->FindOrCreateFont(20, 0, 1.0f);
    EXPECT_EQ(font->face, nullptr);
    EXPECT_TRUE(log.Contains("unable to load font. Error: "));
}

TEST(Font, LoadWithoutStreamIsAsserted)
{
    FreeTypeHandler::Init();
    LogCapture log;
    Font font;
    EXPECT_FALSE(font.Load(nullptr, 12, 0, 1.0f));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid memstream");
    FreeTypeHandler::Release();
}

TEST(Font, FaceWithoutKerningHasAnEmptyMap)
{
    const auto bytes = ReadFile(kMono);
    if (bytes.empty())
        GTEST_SKIP() << kMono << " missing";
    auto resource = ResourceFor(bytes);
    Font* font = resource->FindOrCreateFont(16, 0, 1.0f);
    ASSERT_NE(font->face, nullptr);
    if (FT_HAS_KERNING(font->face->face))
        GTEST_SKIP() << "this DejaVu Sans Mono has a kerning table";
    EXPECT_TRUE(font->m_kerningMap.empty());
    EXPECT_EQ(font->GetKerning('A', 'V'), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST(FreeTypeHandler, LibraryLivesWhileItIsUsed)
{
    const int before = FreeTypeHandler::UseCount();
    {
        FontResource a;
        FontResource b;
        EXPECT_EQ(FreeTypeHandler::UseCount(), before + 2);
    }
    EXPECT_EQ(FreeTypeHandler::UseCount(), before);
}

TEST(FontFace, StreamReadSeeksThenReads)
{
    uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    MemStream stream;
    stream.Attach(bytes, sizeof bytes, 0);
    FT_StreamRec record{};
    record.descriptor.pointer = &stream;
    uint8_t out[4] = {};
    EXPECT_EQ(FontFace::StreamRead(&record, 2, out, 3), 3u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(FontFace::StreamRead(&record, 0, nullptr, 0), 0u);
    record.descriptor.pointer = nullptr;
    LogCapture log;
    EXPECT_EQ(FontFace::StreamRead(&record, 0, out, 1), 0u);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "src != 0");
    EXPECT_EQ(log.records[0].message, "invalid file stream");
}
