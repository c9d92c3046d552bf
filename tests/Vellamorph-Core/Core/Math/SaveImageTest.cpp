#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/BMPLoader.h"
#include "Vellamorph-Core/Core/Math/EXRLoader.h"
#include "Vellamorph-Core/Core/Math/JPEGHandler.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/Math/SaveImage.h"
#include "Vellamorph-Core/Core/System/SmallStringArray.h"

#include <half.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace Vellamorph::Core;
using namespace CodecTest;
namespace fs = std::filesystem;

namespace {

class SaveImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("vm-save-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path File(const std::string& name) const { return m_dir / name; }

    static std::u16string Wide(const fs::path& p)
    {
        const std::string s = p.string();
        return std::u16string(s.begin(), s.end());
    }

    bool Save(const std::string& name, const std::string& extension, void* pixels, uint32_t w, uint32_t h,
              uint32_t channels, uint32_t bits, bool keepAlpha, const SmallStringArray* names = nullptr,
              int32_t compression = 3)
    {
        m_buffer.assign(static_cast<size_t>(w) * h * channels * bits / 8 * 2 + 4096, 0);
        return SaveImage(nullptr, Wide(File(name)), std::u16string(extension.begin(), extension.end()), pixels, w, h,
                         names, channels, bits, m_buffer.data(), static_cast<uint32_t>(m_buffer.size()), keepAlpha,
                         compression);
    }

    static Bytes ReadAll(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Runs a command and returns its standard output.
    static std::string Run(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char chunk[512];
            size_t n;
            while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
                out.append(chunk, n);
            pclose(pipe);
        }
        return out;
    }

    static bool HaveTool(const char* name) { return !Run(std::string("command -v ") + name).empty(); }

    fs::path m_dir;
    Bytes m_buffer;
};

} // namespace

TEST_F(SaveImageTest, UpperCasePngIsWrittenAndAlphaForcedInPlace)
{
    Bytes pixels = Pattern(6, 4, 4);
    ASSERT_TRUE(Save("a.PNG", ".PNG", pixels.data(), 6, 4, 4, 8, false));
    for (size_t i = 3; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i], 255);
    auto stream = StreamOver(ReadAll(File("a.PNG")));
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + pixels.size()), pixels);
}

TEST_F(SaveImageTest, KeepAlphaLeavesItAlone)
{
    Bytes pixels = Pattern(3, 3, 4);
    const Bytes original = pixels;
    ASSERT_TRUE(Save("k.png", ".png", pixels.data(), 3, 3, 4, 8, true));
    EXPECT_EQ(pixels, original);
    auto stream = StreamOver(ReadAll(File("k.png")));
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + pixels.size()), original);
}

TEST_F(SaveImageTest, GreyPngHasOneChannel)
{
    Bytes pixels = Pattern(5, 5, 1);
    ASSERT_TRUE(Save("g.png", ".png", pixels.data(), 5, 5, 1, 8, false));
    auto stream = StreamOver(ReadAll(File("g.png")));
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(loader.channels, 1u);
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + 25), pixels);
}

TEST_F(SaveImageTest, GifIsRefusedAndCreatesNoFile)
{
    Bytes pixels = Pattern(2, 2, 4);
    EXPECT_FALSE(Save("x.gif", ".gif", pixels.data(), 2, 2, 4, 8, true));
    EXPECT_FALSE(fs::exists(File("x.gif")));
}

TEST_F(SaveImageTest, BmpIs24BitWithoutAlpha)
{
    Bytes pixels = Pattern(5, 3, 4);
    ASSERT_TRUE(Save("b.bmp", ".bmp", pixels.data(), 5, 3, 4, 8, true));
    const Bytes file = ReadAll(File("b.bmp"));
    ASSERT_EQ(file.size(), 54u + 3 * 16);
    EXPECT_EQ(file[28], 24);
    auto stream = StreamOver(file);
    BMPLoader bmp;
    ASSERT_TRUE(bmp.Load(*stream));
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(bmp.pixels[i], i % 4 == 3 ? 255 : pixels[i]) << i;
}

TEST_F(SaveImageTest, JpegDecodesCloseToTheImage)
{
    Bytes pixels = Gradient(32, 32);
    ASSERT_TRUE(Save("j.jpg", ".jpg", pixels.data(), 32, 32, 4, 8, false));
    const Bytes file = ReadAll(File("j.jpg"));
    JPEGHandler::FrameInfo info;
    Bytes out(32 * 32 * 4);
    ASSERT_TRUE(JPEGHandler::DecodeFromMemory(info, out.data(), file.data(), static_cast<uint32_t>(file.size()), 128));
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::abs(int(out[i]) - int(pixels[i])));
    EXPECT_LE(worst, 16);
}

TEST_F(SaveImageTest, TgaIsRunLengthEncodedAndLossless)
{
    Bytes pixels(16 * 16 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(Save("t.tga", ".tga", pixels.data(), 16, 16, 4, 8, true));
    const Bytes file = ReadAll(File("t.tga"));
    EXPECT_EQ(file[2], 10);  // run-length true colour
    EXPECT_LT(file.size(), pixels.size() / 4);
    auto stream = StreamOver(file);
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + pixels.size()), pixels);
}

TEST_F(SaveImageTest, TgaLargerThanTheBufferStillComesOutWhole)
{
    const Bytes pixels = Pattern(8, 8, 4);
    Bytes copy = pixels;
    Bytes small(16);
    ASSERT_TRUE(SaveImage(nullptr, Wide(File("s.tga")), u".tga", copy.data(), 8, 8, nullptr, 4, 8, small.data(), 16,
                          true, 3));
    auto stream = StreamOver(ReadAll(File("s.tga")));
    PNGLoader loader;
    ASSERT_TRUE(loader.Load(*stream, nullptr, 0, 0, 0));
    EXPECT_EQ(Bytes(loader.pixels, loader.pixels + pixels.size()), pixels);
}

TEST_F(SaveImageTest, HalfExrAlphaForcedToOne)
{
    std::vector<half> pixels(4 * 4 * 4, half(0.25f));
    ASSERT_TRUE(Save("h.exr", ".exr", pixels.data(), 4, 4, 4, 16, false));
    auto stream = StreamOver(ReadAll(File("h.exr")));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    std::vector<half> back(pixels.size());
    loader.CopyRGBA(back.data(), 0);
    for (size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(float(back[i]), i % 4 == 3 ? 1.0f : 0.25f) << i;
}

TEST_F(SaveImageTest, HalfExrKeepsAlphaWhenAsked)
{
    std::vector<half> pixels(2 * 2 * 4, half(0.5f));
    ASSERT_TRUE(Save("k.exr", ".exr", pixels.data(), 2, 2, 4, 16, true));
    auto stream = StreamOver(ReadAll(File("k.exr")));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    std::vector<half> back(pixels.size());
    loader.CopyRGBA(back.data(), 0);
    EXPECT_EQ(float(back[3]), 0.5f);
}

TEST_F(SaveImageTest, OneFloatChannelExrIsNamedR)
{
    std::vector<float> pixels = {1.5f, 2.5f, 3.5f, 4.5f};
    ASSERT_TRUE(Save("r.exr", ".exr", pixels.data(), 2, 2, 1, 32, false));
    auto stream = StreamOver(ReadAll(File("r.exr")));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    ASSERT_EQ(loader.channelCount, 1u);
    EXPECT_EQ(loader.channelNames[0], "R");
    EXPECT_EQ(loader.pixelTypes[0], EXRLoader::kFloat);
}

TEST_F(SaveImageTest, ExrTakesTheGivenChannelNames)
{
    std::vector<float> pixels(3 * 2 * 2, 0.5f);
    SmallStringArray names;
    names.PushBack("depth.Z");
    names.PushBack("N");
    ASSERT_TRUE(Save("n.exr", ".exr", pixels.data(), 3, 2, 2, 32, true, &names));
    auto stream = StreamOver(ReadAll(File("n.exr")));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    ASSERT_EQ(loader.channelCount, 2u);
    EXPECT_EQ(loader.channelNames[0], "N");
    EXPECT_EQ(loader.channelNames[1], "depth.Z");
}

TEST_F(SaveImageTest, TiffReadsBackThroughLibtiff)
{
    Bytes pixels = Pattern(7, 5, 4);
    ASSERT_TRUE(Save("t.tiff", ".tiff", pixels.data(), 7, 5, 4, 8, true));
    TIFF* tiff = TIFFOpen(File("t.tiff").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t w = 0, h = 0;
    uint16_t samples = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(h, 5u);
    EXPECT_EQ(samples, 4);
    Bytes row(TIFFScanlineSize(tiff));
    for (uint32_t y = 0; y < 5; ++y) {
        ASSERT_EQ(TIFFReadScanline(tiff, row.data(), y), 1);
        EXPECT_EQ(row, Bytes(pixels.begin() + y * 28, pixels.begin() + (y + 1) * 28));
    }
    TIFFClose(tiff);
}

struct Unreadable {
    const char* name;
    const char* extension;
    uint32_t channels;
    uint32_t bits;
};

class SaveImageRefuses : public SaveImageTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(SaveImageRefuses, BuffersTheFormatWouldOverrun)
{
    const auto& c = GetParam();
    Bytes pixels(4 * 4 * c.channels * c.bits / 8, 0x11);
    const std::string name = std::string("x") + c.extension;
    EXPECT_FALSE(Save(name, c.extension, pixels.data(), 4, 4, c.channels, c.bits, true));
    EXPECT_FALSE(fs::exists(File(name)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SaveImageRefuses,
                         testing::Values(Unreadable{"PngRgb", ".png", 3, 8}, Unreadable{"JpgHalf", ".jpg", 4, 16},
                                         Unreadable{"JpgRgb", ".jpg", 3, 8}, Unreadable{"TgaGrey", ".tga", 1, 8},
                                         Unreadable{"BmpFloat", ".bmp", 4, 32}, Unreadable{"Exr8Bit", ".exr", 4, 8},
                                         Unreadable{"TifGrey", ".tif", 1, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveImageTest, CrossCheckedWithExrheaderAndImageMagick)
{
    if (!HaveTool("exrheader") || !HaveTool("identify"))
        GTEST_SKIP() << "exrheader or ImageMagick missing (scripts/setup installs them)";
    Bytes rgba = Pattern(9, 7, 4);
    std::vector<float> rgbaFloat(9 * 7 * 4, 0.75f);
    std::vector<half> rgbaHalf(9 * 7 * 4, half(0.5f));
    ASSERT_TRUE(Save("c.exr", ".exr", rgbaFloat.data(), 9, 7, 4, 32, false, nullptr, 4));
    const std::string header = Run("exrheader '" + File("c.exr").string() + "' 2>&1");
    EXPECT_NE(header.find("compression (type compression): piz"), std::string::npos) << header;
    EXPECT_NE(header.find("R, 32-bit floating-point"), std::string::npos) << header;
    EXPECT_NE(header.find("A, 32-bit floating-point"), std::string::npos) << header;
    EXPECT_NE(header.find("(0 0) - (8 6)"), std::string::npos) << header;

    ASSERT_TRUE(Save("c.png", ".png", rgba.data(), 9, 7, 4, 8, true));
    ASSERT_TRUE(Save("c.jpg", ".jpg", rgba.data(), 9, 7, 4, 8, true));
    ASSERT_TRUE(Save("c.tga", ".tga", rgba.data(), 9, 7, 4, 8, true));
    ASSERT_TRUE(Save("c.bmp", ".bmp", rgba.data(), 9, 7, 4, 8, true));
    ASSERT_TRUE(Save("c.tif", ".tif", rgba.data(), 9, 7, 4, 8, true));
    ASSERT_TRUE(Save("h.tif", ".tif", rgbaHalf.data(), 9, 7, 4, 16, true));
    ASSERT_TRUE(Save("h.exr", ".exr", rgbaHalf.data(), 9, 7, 4, 16, true));
    for (const char* name : {"c.png", "c.jpg", "c.tga", "c.bmp", "c.tif", "h.tif", "c.exr", "h.exr"}) {
        const std::string size = Run("identify -format '%w %h' '" + File(name).string() + "' 2>&1");
        EXPECT_EQ(size, "9 7") << name;
    }
    // The PNG's pixels as ImageMagick reads them.
    const std::string pixel = Run("convert '" + File("c.png").string() + "' -format '%[pixel:p{1,0}]' info: 2>&1");
    char expected[64];
    std::snprintf(expected, sizeof expected, "srgba(%d,%d,%d,", rgba[4], rgba[5], rgba[6]);
    EXPECT_EQ(pixel.rfind(expected, 0), 0u) << pixel << " vs " << expected;
}
