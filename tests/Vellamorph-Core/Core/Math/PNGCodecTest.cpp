#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/Math/PNGWriter.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

// Decodes PNG bytes with LodePNG alone, in the file's own colour type.
struct Decoded {
    unsigned error = 1;
    unsigned width = 0, height = 0;
    LodePNGColorType type = LCT_RGBA;
    unsigned bits = 0;
    Bytes pixels;
};

Decoded DecodeWithLodePng(const Bytes& png)
{
    Decoded d;
    LodePNGState state;
    lodepng_state_init(&state);
    state.decoder.color_convert = 0;
    unsigned char* out = nullptr;
    d.error = lodepng_decode(&out, &d.width, &d.height, &state, png.data(), png.size());
    d.type = state.info_png.color.colortype;
    d.bits = state.info_png.color.bitdepth;
    if (!d.error)
        d.pixels.assign(out, out + lodepng_get_raw_size(d.width, d.height, &state.info_png.color));
    free(out);
    lodepng_state_cleanup(&state);
    return d;
}

} // namespace

struct WriterCase {
    const char* name;
    uint32_t channels;
    uint32_t bits;
    LodePNGColorType type;
};

class PNGWriterFormats : public testing::TestWithParam<WriterCase> {};

TEST_P(PNGWriterFormats, EncodesTheColourTypeAndPixelsGiven)
{
    const auto& c = GetParam();
    const uint32_t w = 5, h = 3;
    const Bytes pixels = Pattern(w, h, c.channels * c.bits / 8);
    PNGWriter writer;
    EXPECT_TRUE(writer.SetImage(pixels.data(), w, h, c.bits, c.channels));
    EXPECT_EQ(writer.colourType, static_cast<uint32_t>(c.type));
    Bytes buffer(4096);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    ASSERT_TRUE(writer.Encode(buffer.data(), size));
    buffer.resize(size);
    const Decoded d = DecodeWithLodePng(buffer);
    ASSERT_EQ(d.error, 0u);
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.bits, c.bits);
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(Formats, PNGWriterFormats,
                         testing::Values(WriterCase{"Grey8", 1, 8, LCT_GREY}, WriterCase{"Grey16", 1, 16, LCT_GREY},
                                         WriterCase{"Rgba8", 4, 8, LCT_RGBA}, WriterCase{"Rgba16", 4, 16, LCT_RGBA}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PNGWriter, RefusesBitDepth32)
{
    const Bytes pixels = Pattern(2, 2, 16);
    PNGWriter writer;
    writer.SetImage(pixels.data(), 2, 2, 32, 4);
    Bytes buffer(4096);
    uint32_t size = 4096;
    EXPECT_FALSE(writer.Encode(buffer.data(), size));
}

TEST(PNGWriter, BufferTooSmallFailsAndLeavesSize)
{
    const Bytes pixels = Pattern(16, 16, 4);
    PNGWriter writer;
    writer.SetImage(pixels.data(), 16, 16, 8, 4);
    Bytes buffer(64, 0xAB);
    uint32_t size = 32;
    EXPECT_FALSE(writer.Encode(buffer.data(), size));
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(buffer[40], 0xAB);
}

struct LoaderCase {
    const char* name;
    LodePNGColorType type;
    unsigned bits;
    uint32_t rawChannels;
    uint32_t expectChannels;
    uint32_t expectBitsPerPixel;
};

class PNGLoaderTypes : public testing::TestWithParam<LoaderCase> {};

TEST_P(PNGLoaderTypes, MapsChannelsAndKeepsPixels)
{
    const auto& c = GetParam();
    const uint32_t w = 4, h = 3;
    Bytes raw = Pattern(w, h, c.rawChannels * c.bits / 8);
    if (c.type == LCT_PALETTE)
        for (auto& b : raw)
            b &= 3;
    const Bytes png = EncodePng(raw, w, h, c.type, c.bits, c.type, c.bits);
    ASSERT_FALSE(png.empty());
    auto stream = StreamOver(png);
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(loader.width, w);
    EXPECT_EQ(loader.height, h);
    EXPECT_EQ(loader.channels, c.expectChannels);
    EXPECT_EQ(loader.bitsPerPixel, c.expectBitsPerPixel);
    ASSERT_NE(loader.pixels, nullptr);
    if (c.type == LCT_RGB) {
        for (uint32_t i = 0; i < w * h; ++i) {
            EXPECT_EQ(loader.pixels[i * 4], raw[i * 3]);
            EXPECT_EQ(loader.pixels[i * 4 + 2], raw[i * 3 + 2]);
            EXPECT_EQ(loader.pixels[i * 4 + 3], 255);
        }
    } else if (c.type == LCT_PALETTE) {
        // Index 3 is (9, 8, 7, 100).
        for (uint32_t i = 0; i < w * h; ++i) {
            if (raw[i] == 3) {
                EXPECT_EQ(loader.pixels[i * 4 + 3], 100);
            }
        }
    } else if (c.bits == 8) {
        EXPECT_EQ(Bytes(loader.pixels, loader.pixels + raw.size()), raw);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, PNGLoaderTypes,
    testing::Values(LoaderCase{"Grey", LCT_GREY, 8, 1, 1, 8}, LoaderCase{"GreyAlpha", LCT_GREY_ALPHA, 8, 2, 2, 16},
                    LoaderCase{"Rgb", LCT_RGB, 8, 3, 4, 32}, LoaderCase{"Rgba", LCT_RGBA, 8, 4, 4, 32},
                    LoaderCase{"Palette", LCT_PALETTE, 8, 1, 4, 32}, LoaderCase{"Rgba16", LCT_RGBA, 16, 4, 4, 64}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PNGLoader, RgbaIntoCallersBufferComesOutBgra)
{
    const Bytes raw = {10, 20, 30, 40, 50, 60, 70, 80};
    const Bytes png = EncodePng(raw, 2, 1, LCT_RGBA, 8, LCT_RGBA, 8);
    auto stream = StreamOver(png);
    PNGLoader loader;
    Bytes buffer(12, 0xEE);
    ASSERT_TRUE(loader.Load(*stream, buffer.data(), 12, 2, 1));
    EXPECT_EQ(buffer, (Bytes{30, 20, 10, 40, 70, 60, 50, 80, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(loader.pixels, nullptr);
    EXPECT_EQ(loader.channels, 4u);
}

TEST(PNGLoader, WithoutBufferStaysRgba)
{
    const Bytes raw = {10, 20, 30, 40, 50, 60, 70, 80};
    auto stream = StreamOver(EncodePng(raw, 2, 1, LCT_RGBA, 8, LCT_RGBA, 8));
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + 8), raw);
}

TEST(PNGLoader, SwapOffCopiesRowsAtPitch)
{
    const Bytes raw = Pattern(2, 2, 4);
    auto stream = StreamOver(EncodePng(raw, 2, 2, LCT_RGBA, 8, LCT_RGBA, 8));
    PNGLoader loader;
    loader.swapRedBlue = false;
    Bytes buffer(2 * 12, 0xEE);
    ASSERT_TRUE(loader.Load(*stream, buffer.data(), 12, 0, 0));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(raw.begin(), raw.begin() + 8));
    EXPECT_EQ(buffer[8], 0xEE);
    EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.begin() + 20), Bytes(raw.begin() + 8, raw.end()));
}

TEST(PNGLoader, OtherSizeThanExpectedZeroesTheExpectedRows)
{
    auto stream = StreamOver(EncodePng(Pattern(4, 4, 4), 4, 4, LCT_RGBA, 8, LCT_RGBA, 8));
    PNGLoader loader;
    Bytes buffer(3 * 16, 0xEE);
    ASSERT_TRUE(loader.Load(*stream, buffer.data(), 16, 2, 3));
    for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(Bytes(buffer.begin() + y * 16, buffer.begin() + y * 16 + 8), Bytes(8, 0));
        EXPECT_EQ(buffer[y * 16 + 8], 0xEE);
    }
    EXPECT_EQ(loader.width, 4u);
    EXPECT_EQ(loader.pixels, nullptr);
}

TEST(PNGLoader, PitchBelowRowLengthIsRefused)
{
    auto stream = StreamOver(EncodePng(Pattern(4, 2, 4), 4, 2, LCT_RGBA, 8, LCT_RGBA, 8));
    PNGLoader loader;
    LogCapture log;
    Bytes buffer(64, 0xEE);
    EXPECT_FALSE(loader.Load(*stream, buffer.data(), 8, 4, 2));
    EXPECT_TRUE(log.Contains("row pitch 8 is below the row length 16"));
    EXPECT_EQ(buffer, Bytes(64, 0xEE));
}

TEST(PNGLoader, ReadsTgaAsWell)
{
    // An uncompressed 32-bit TGA of 2 x 1 pixels, top-left origin.
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
    const Bytes bgra = {3, 2, 1, 4, 7, 6, 5, 8};
    tga.insert(tga.end(), bgra.begin(), bgra.end());
    auto stream = StreamOver(tga);
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(loader.channels, 4u);
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}
