#include "Vellamorph-Core/Core/System/MemStream.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Vellamorph;
using Core::MemStream;
using Core::Stream;

namespace {

TEST(MemStream, GrowthSteps)
{
    MemStream s;
    std::vector<char> buf(2000000, 'x');
    EXPECT_EQ(s.Write(buf.data(), 10), 10u);
    EXPECT_EQ(s.GetSize(), 10u);
    EXPECT_EQ(s.GetPosition(), 10u);
    EXPECT_EQ(s.GetCapacity(), 16394u);
    s.Write(buf.data(), 20000 - 10);
    EXPECT_EQ(s.GetCapacity(), 40000u);
    s.Write(buf.data(), 2000000 - 20000);
    EXPECT_EQ(s.GetCapacity(), 3000000u);
    EXPECT_EQ(s.GetSize(), 2000000u);
}

TEST(MemStream, BorrowedBufferIsShortenedThenLeftBehind)
{
    std::vector<char> borrowed(100, 'b');
    MemStream s;
    s.Attach(borrowed.data(), borrowed.size(), 0);
    std::vector<char> data(200, 'w');
    s.Write(data.data(), 50);
    EXPECT_EQ(s.GetBuffer(), reinterpret_cast<uint8_t*>(borrowed.data()));
    EXPECT_EQ(s.GetSize(), 50u);
    s.SetPosition(0, Stream::kBegin);
    s.Write(data.data(), 200);
    EXPECT_NE(s.GetBuffer(), reinterpret_cast<uint8_t*>(borrowed.data()));
    EXPECT_EQ(borrowed[60], 'b');
    EXPECT_EQ(s.GetSize(), 200u);
}

TEST(MemStream, ShortReadsAtTheEnd)
{
    std::vector<char> bytes(10, 'r');
    MemStream s;
    s.Attach(bytes.data(), bytes.size(), 0);
    s.SetPosition(6, Stream::kBegin);
    char out[10];
    EXPECT_EQ(s.Read(out, 10), 4u);
    EXPECT_EQ(s.Read(out, 10), 0u);
}

TEST(MemStream, InvalidParamsAssert)
{
    TestSupport::LogCapture log;
    MemStream s;
    char b[4];
    EXPECT_EQ(s.Read(b, 4), 0u);
    EXPECT_EQ(s.Write(nullptr, 4), 0u);
    EXPECT_EQ(s.Write(b, 0), 0u);
    ASSERT_EQ(log.records.size(), 3u);
    for (const auto& r : log.records) {
        EXPECT_EQ(r.level, 2);
        EXPECT_EQ(r.message, "invalid param");
    }
}

TEST(MemStream, SeekFromEndWithinCapacityLengthens)
{
    MemStream s;
    s.Attach(std::malloc(200), 200, 1);
    std::vector<char> data(100, 'd');
    s.Write(data.data(), 100);  // a write that ends early shortens the stream: size 100, capacity 200
    EXPECT_EQ(s.GetSize(), 100u);
    EXPECT_EQ(s.SetPosition(5, Stream::kEnd), 105u);
    EXPECT_EQ(s.GetSize(), 105u);
}

TEST(MemStream, SeekPastCapacityAssertsAndStays)
{
    TestSupport::LogCapture log;
    std::vector<char> bytes(10);
    MemStream s;
    s.Attach(bytes.data(), bytes.size(), 0);
    s.SetPosition(3, Stream::kBegin);
    EXPECT_EQ(s.SetPosition(50, Stream::kBegin), 3u);
    EXPECT_TRUE(log.Contains("MemStream::SetPosition : Overflow"));
    char c;
    EXPECT_EQ(s.Read(&c, 1), 1u);
}

struct LineCase {
    const char* name;
    std::vector<char> bytes;
    bool keep;
    std::string line;
    uint64_t positionAfter;
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, SplitsAsTheEngineDoes)
{
    auto bytes = GetParam().bytes;
    MemStream s;
    s.Attach(bytes.data(), bytes.size(), 0);
    std::string line;
    Stream::ReadLine(s, line, GetParam().keep);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(s.GetPosition(), GetParam().positionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    ::testing::Values(LineCase{"CRLF", {'a', 'b', '\r', '\n', 'c', 'd'}, false, "ab", 4},
                      LineCase{"LoneCR", {'a', 'b', '\r', 'c', 'd'}, false, "ab", 3},
                      LineCase{"KeepEnds", {'a', '\r', '\n', 'b'}, true, "a\nb", 4},
                      LineCase{"Zero", {'a', 0, 'b'}, false, "a", 2},
                      LineCase{"LF", {'x', '\n'}, false, "x", 2},
                      LineCase{"CRAtEnd", {'x', '\r'}, false, "x", 2},
                      LineCase{"Empty", {}, false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamHelpers, WriteStringExpandsNewlines)
{
    MemStream s;
    Stream::WriteString(s, "a\nb", true);
    ASSERT_EQ(s.GetSize(), 5u);
    EXPECT_EQ(std::memcmp(s.GetBuffer(), "a\r\nb\0", 5), 0);
}

TEST(StreamHelpers, PrintfWritesCrLfAndFixedWidths)
{
    MemStream s;
    Stream::Printf(s, "%d-%s\n", 7, "z");
    Stream::WriteUInt32(s, 0x01020304u);
    Stream::WriteFloat(s, 1.0f);
    ASSERT_EQ(s.GetSize(), 13u);
    EXPECT_EQ(std::memcmp(s.GetBuffer(), "7-z\r\n\x04\x03\x02\x01\x00\x00\x80\x3f", 13), 0);
    s.SetPosition(5, Stream::kBegin);
    uint32_t v = 0;
    float f = 0;
    EXPECT_EQ(Stream::ReadUInt32(s, v), 4u);
    EXPECT_EQ(Stream::ReadFloat(s, f), 4u);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(Stream::IsAtEnd(s));
}

} // namespace
