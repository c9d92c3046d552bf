#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/BMPLoader.h"
#include "Vellamorph-Core/Core/Math/WriteBMP.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t coloursUsed = 0)
{
    Bytes h(54, 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(h, 10, 54);
    Put32(h, 14, 40);
    Put32(h, 18, static_cast<uint32_t>(width));
    Put32(h, 22, static_cast<uint32_t>(height));
    h[26] = 1;
    h[28] = static_cast<uint8_t>(bits);
    Put32(h, 46, coloursUsed);
    return h;
}

} // namespace

TEST(BMPLoader, Reads24BitBottomUpWithPaddedRows)
{
    // 3 pixels wide: rows of 9 bytes plus 3 padding; bottom row first in the file.
    Bytes file = BmpHeader(3, 2, 24);
    const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAA, 0xAA, 0xAA};
    const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0xBB, 0xBB, 0xBB};
    file.insert(file.end(), bottom.begin(), bottom.end());
    file.insert(file.end(), top.begin(), top.end());
    auto stream = StreamOver(file);
    BMPLoader bmp;
    ASSERT_TRUE(bmp.Load(*stream));
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    EXPECT_EQ(bmp.bitsPerPixel, 32);
    const Bytes expected = {13, 12, 11, 255, 16, 15, 14, 255, 19, 18, 17, 255,
                            3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255};
    EXPECT_EQ(Bytes(bmp.pixels, bmp.pixels + 24), expected);
}

TEST(BMPLoader, Reads32BitTopDownDroppingFourthByte)
{
    Bytes file = BmpHeader(1, -2, 32);
    const Bytes rows = {1, 2, 3, 9, 4, 5, 6, 9};
    file.insert(file.end(), rows.begin(), rows.end());
    auto stream = StreamOver(file);
    BMPLoader bmp;
    ASSERT_TRUE(bmp.Load(*stream));
    EXPECT_EQ(bmp.height, 2);
    EXPECT_EQ(Bytes(bmp.pixels, bmp.pixels + 8), (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
}

TEST(BMPLoader, Reads8BitThroughPaletteAndUnlistedIndicesAreBlack)
{
    Bytes file = BmpHeader(2, 1, 8, 2);
    const Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0};
    file.insert(file.end(), palette.begin(), palette.end());
    const Bytes row = {1, 7, 0, 0};  // index 7 lies beyond the two colours listed
    file.insert(file.end(), row.begin(), row.end());
    auto stream = StreamOver(file);
    BMPLoader bmp;
    ASSERT_TRUE(bmp.Load(*stream));
    EXPECT_EQ(Bytes(bmp.pixels, bmp.pixels + 8), (Bytes{60, 50, 40, 255, 0, 0, 0, 255}));
}

struct BadBmp {
    const char* name;
    Bytes file;
    const char* message;
};

class BMPLoaderRejects : public testing::TestWithParam<BadBmp> {};

TEST_P(BMPLoaderRejects, WithAClearWarning)
{
    const auto& c = GetParam();
    auto stream = StreamOver(c.file);
    LogCapture log;
    BMPLoader bmp;
    EXPECT_FALSE(bmp.Load(*stream));
    EXPECT_EQ(bmp.pixels, nullptr);
    ASSERT_FALSE(log.records.empty());
    // An empty memory stream adds its own assertion first; the loader's warning is last.
    EXPECT_EQ(log.records.back().level, 1);
    EXPECT_NE(log.records.back().message.find(c.message), std::string::npos) << log.records.back().message;
}

namespace {

Bytes WithTail(Bytes head, size_t extra)
{
    head.resize(head.size() + extra, 0);
    return head;
}

Bytes StartingWith(const char* prefix)
{
    Bytes b = BmpHeader(1, 1, 24);
    b[0] = static_cast<uint8_t>(prefix[0]);
    b[1] = static_cast<uint8_t>(prefix[1]);
    return WithTail(b, 4);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Corpus, BMPLoaderRejects,
    testing::Values(BadBmp{"StartsWithBA", StartingWith("BA"), "Invalid BMP header"},
                    BadBmp{"Empty", Bytes{}, "Invalid BMP header"},
                    BadBmp{"HeaderTruncated", Bytes{'B', 'M', 0, 0, 0}, "header truncated at 5 bytes"},
                    BadBmp{"FourBits", WithTail(BmpHeader(2, 2, 4), 8), "unsupported bits per pixel 4"},
                    BadBmp{"ZeroWidth", WithTail(BmpHeader(0, 2, 24), 8), "invalid size 0 x 2"},
                    BadBmp{"NegativeWidth", WithTail(BmpHeader(-5, 2, 24), 8), "invalid size -5 x 2"},
                    BadBmp{"MinHeight", WithTail(BmpHeader(1, INT32_MIN, 24), 8), "invalid size"},
                    BadBmp{"PixelsTruncated", WithTail(BmpHeader(3, 2, 24), 23), "24 bytes needed, 23 present"},
                    BadBmp{"HugeSize", WithTail(BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 32), 16), "pixel data truncated"},
                    BadBmp{"PaletteTooLarge", WithTail(BmpHeader(1, 1, 8, 100000), 64), "palette of 100000"},
                    BadBmp{"PaletteTruncated", WithTail(BmpHeader(1, 1, 8, 0), 100), "palette truncated"},
                    BadBmp{"NegativePalette", WithTail(BmpHeader(1, 1, 8, 0xFFFFFFFF), 100), "exceeds 256"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteBMP, WritesBottomUp24BitWithPaddedRows)
{
    // 3 x 2 RGBA: rows of 9 + 3 bytes, last image row first.
    const Bytes rgba = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 11, 12, 13, 99, 14, 15, 16, 99, 17, 18, 19, 99};
    MemStream out;
    ASSERT_TRUE(WriteBMP(rgba.data(), 3, 2, out));
    ASSERT_EQ(out.GetSize(), 54u + 12 * 2);
    const uint8_t* b = out.GetBuffer();
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(b[2] | b[3] << 8, 54 + 24);
    EXPECT_EQ(b[10], 54);
    EXPECT_EQ(b[14], 40);
    EXPECT_EQ(b[18], 3);
    EXPECT_EQ(b[22], 2);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ(Bytes(b + 54, b + 66), (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0}));
    EXPECT_EQ(Bytes(b + 66, b + 78), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));
}

TEST(WriteBMP, ReadsBackThroughTheLoaderWithoutAlpha)
{
    const Bytes rgba = Pattern(5, 4, 4);
    MemStream out;
    ASSERT_TRUE(WriteBMP(rgba.data(), 5, 4, out));
    out.SetPosition(0, Stream::kBegin);
    BMPLoader bmp;
    ASSERT_TRUE(bmp.Load(out));
    for (size_t i = 0; i < rgba.size(); ++i)
        EXPECT_EQ(bmp.pixels[i], i % 4 == 3 ? 255 : rgba[i]) << i;
}

namespace {

// A stream that accepts only a fixed number of bytes, like a full disk.
class ShortStream : public Stream {
public:
    explicit ShortStream(uint64_t room) : m_room(room) {}
    uint64_t Read(void*, uint64_t) override { return 0; }
    uint64_t Write(const void*, uint64_t size) override
    {
        const uint64_t n = size < m_room ? size : m_room;
        m_room -= n;
        m_written += n;
        return n;
    }
    uint64_t GetSize() override { return m_written; }
    uint64_t GetPosition() override { return m_written; }
    uint64_t SetPosition(int64_t, int) override { return m_written; }

private:
    uint64_t m_room;
    uint64_t m_written = 0;
};

} // namespace

TEST(WriteBMP, ShortWriteReportsFailure)
{
    const Bytes rgba = Pattern(4, 4, 4);
    LogCapture log;
    ShortStream header(20);
    EXPECT_FALSE(WriteBMP(rgba.data(), 4, 4, header));
    ShortStream rows(54 + 12 * 2);
    EXPECT_FALSE(WriteBMP(rgba.data(), 4, 4, rows));
    EXPECT_TRUE(log.Contains("WriteBMP: writing row 1 failed"));
}
