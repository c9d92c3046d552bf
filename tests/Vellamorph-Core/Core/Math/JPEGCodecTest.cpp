#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/JPEGHandler.h"
#include "Vellamorph-Core/Core/Math/JPEGWriter.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

Bytes EncodeJpeg(const Bytes& pixels, uint32_t w, uint32_t h, uint32_t channels, int subsampling = 3,
                 bool twoPass = true, int quality = 100)
{
    JPEGWriter writer;
    writer.SetImage(pixels.data(), w, h, 8, channels);
    Bytes buffer(static_cast<size_t>(w) * h * 8 + 4096);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    if (!writer.Encode(buffer.data(), size, quality, subsampling, twoPass))
        return {};
    buffer.resize(size);
    return buffer;
}

int MaxError(const uint8_t* a, const uint8_t* b, size_t n, size_t step = 1, size_t skip = 99)
{
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i % step == skip)
            continue;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

} // namespace

struct JpegCase {
    const char* name;
    int subsampling;
    bool twoPass;
};

class JPEGWriterModes : public testing::TestWithParam<JpegCase> {};

TEST_P(JPEGWriterModes, RgbaDecodesCloseToTheSourceWithAlphaIgnored)
{
    const auto& c = GetParam();
    const uint32_t w = 32, h = 16;
    Bytes pixels = Gradient(w, h);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 7;  // ignored by the encoder
    const Bytes jpeg = EncodeJpeg(pixels, w, h, 4, c.subsampling, c.twoPass);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    JPEGHandler::FrameInfo info;
    Bytes out(w * h * 4);
    ASSERT_TRUE(JPEGHandler::DecodeFromMemory(info, out.data(), jpeg.data(), static_cast<uint32_t>(jpeg.size()), w * 4));
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, h);
    EXPECT_TRUE(info.colour);
    EXPECT_LE(MaxError(out.data(), pixels.data(), out.size(), 4, 3), 16);
    for (size_t i = 3; i < out.size(); i += 4)
        ASSERT_EQ(out[i], 255);
}

INSTANTIATE_TEST_SUITE_P(Modes, JPEGWriterModes,
                         testing::Values(JpegCase{"H2V2TwoPass", 3, true}, JpegCase{"H2V2OnePass", 3, false},
                                         JpegCase{"H2V1", 2, true}, JpegCase{"H1V1", 1, true},
                                         JpegCase{"DefaultIsH2V2", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JPEGWriter, TwoPassIsSmallerThanOnePass)
{
    const Bytes pixels = Gradient(64, 64);
    EXPECT_LT(EncodeJpeg(pixels, 64, 64, 4, 3, true).size(), EncodeJpeg(pixels, 64, 64, 4, 3, false).size());
}

TEST(JPEGWriter, GreyGivesOneComponent)
{
    Bytes grey(16 * 8);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<uint8_t>(i * 2);
    const Bytes jpeg = EncodeJpeg(grey, 16, 8, 1, 0);
    ASSERT_FALSE(jpeg.empty());
    JPEGHandler::FrameInfo info;
    Bytes out(16 * 8);
    ASSERT_TRUE(JPEGHandler::DecodeFromMemory(info, out.data(), jpeg.data(), static_cast<uint32_t>(jpeg.size()), 16));
    EXPECT_FALSE(info.colour);
    EXPECT_LE(MaxError(out.data(), grey.data(), out.size()), 4);
}

TEST(JPEGWriter, CapacityTooSmallGivesFalse)
{
    const Bytes pixels = Pattern(32, 32, 4);
    JPEGWriter writer;
    writer.SetImage(pixels.data(), 32, 32, 8, 4);
    Bytes buffer(600, 0xAB);
    uint32_t size = 500;
    EXPECT_FALSE(writer.Encode(buffer.data(), size, 100, 3, true));
    EXPECT_EQ(size, 500u);
    EXPECT_EQ(buffer[550], 0xAB);
}

TEST(JPEGHandler, DecodeFromMemoryWithoutDestinationOnlyReportsTheFrame)
{
    const Bytes jpeg = EncodeJpeg(Gradient(24, 8), 24, 8, 4);
    JPEGHandler::FrameInfo info;
    ASSERT_TRUE(JPEGHandler::DecodeFromMemory(info, nullptr, jpeg.data(), static_cast<uint32_t>(jpeg.size()), 0));
    EXPECT_EQ(info.width, 24u);
    EXPECT_EQ(info.height, 8u);
}

TEST(JPEGHandler, DecodeFromMemoryRefusesAPitchBelowTheRow)
{
    const Bytes jpeg = EncodeJpeg(Gradient(24, 8), 24, 8, 4);
    JPEGHandler::FrameInfo info;
    LogCapture log;
    Bytes out(24 * 8 * 4, 0xEE);
    EXPECT_FALSE(JPEGHandler::DecodeFromMemory(info, out.data(), jpeg.data(), static_cast<uint32_t>(jpeg.size()), 64));
    EXPECT_TRUE(log.Contains("destination pitch 64 is below the row length 96"));
    EXPECT_EQ(out, Bytes(out.size(), 0xEE));
}

TEST(JPEGHandler, DecodeFromStreamOwnsPixelsWithoutDestination)
{
    const Bytes source = Gradient(16, 16);
    auto stream = StreamOver(EncodeJpeg(source, 16, 16, 4));
    JPEGHandler::JPEGImage image;
    ASSERT_TRUE(JPEGHandler::DecodeFromStream(image, *stream, nullptr, 0, 0, 0));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 16u);
    EXPECT_EQ(image.components, 4u);
    EXPECT_EQ(image.bitsPerPixel, 32u);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_LE(MaxError(image.pixels, source.data(), source.size(), 4, 3), 16);
}

TEST(JPEGHandler, DecodeFromStreamCopiesRowsAtPitch)
{
    const Bytes source = Gradient(8, 4);
    auto stream = StreamOver(EncodeJpeg(source, 8, 4, 4, 1));
    JPEGHandler::JPEGImage image;
    Bytes out(4 * 40, 0xEE);
    ASSERT_TRUE(JPEGHandler::DecodeFromStream(image, *stream, out.data(), 40, 8, 4));
    EXPECT_EQ(image.pixels, nullptr);
    for (int y = 0; y < 4; ++y) {
        EXPECT_LE(MaxError(out.data() + y * 40, source.data() + y * 32, 32, 4, 3), 16);
        EXPECT_EQ(out[y * 40 + 32], 0xEE);
    }
}

TEST(JPEGHandler, OtherSizeThanExpectedZeroesTheExpectedRows)
{
    auto stream = StreamOver(EncodeJpeg(Gradient(640, 480), 640, 480, 4, 3, false, 50));
    JPEGHandler::JPEGImage image;
    Bytes out(240 * 320 * 4 + 16, 0xEE);
    ASSERT_TRUE(JPEGHandler::DecodeFromStream(image, *stream, out.data(), 320 * 4, 320, 240));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 240 * 320 * 4), Bytes(240 * 320 * 4, 0));
    EXPECT_EQ(out[240 * 320 * 4], 0xEE);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
}
