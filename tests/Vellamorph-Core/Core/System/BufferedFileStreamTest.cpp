#include "Vellamorph-Core/Core/System/BufferedFileStream.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Vellamorph;

namespace {

std::u16string Engine(const std::string& linuxPath) { return Core::Utf8ToWide(linuxPath); }

uint64_t DiskSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

TEST(BufferedFileStream, WritesWholeBuffersAndTheRestAtClose)
{
    TestSupport::TempFolder dir;
    const std::string path = dir / "big.bin";
    std::string data(1500000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    Core::BufferedFileStream stream;
    ASSERT_TRUE(stream.Create(Engine(path), true));
    EXPECT_EQ(stream.Write(data.data(), data.size()), 1500000u);
    EXPECT_EQ(DiskSize(path), 1048576u);
    EXPECT_EQ(stream.GetSize(), 1500000u);
    EXPECT_EQ(stream.GetPosition(), 1500000u);
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(DiskSize(path), 1500000u);
    EXPECT_EQ(TestSupport::TempFolder::Read(path), data);
}

TEST(BufferedFileStream, ManySmallWritesKeepTheirOrder)
{
    TestSupport::TempFolder dir;
    const std::string path = dir / "small.txt";
    {
        Core::BufferedFileStream stream;
        ASSERT_TRUE(stream.Create(Engine(path), true));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stream.Write("ab", 2), 2u);
        EXPECT_EQ(DiskSize(path), 0u);
    }  // the destructor closes
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "ababab");
}

TEST(BufferedFileStream, SeekingMovesOnlyThePosition)
{
    TestSupport::TempFolder dir;
    Core::BufferedFileStream stream;
    ASSERT_TRUE(stream.Create(Engine(dir / "s.bin"), true));
    std::string hundred(100, 'x');
    stream.Write(hundred.data(), hundred.size());
    EXPECT_EQ(stream.SetPosition(500, Core::Stream::kBegin), 100u);
    EXPECT_EQ(stream.SetPosition(-10, Core::Stream::kEnd), 90u);
    EXPECT_EQ(stream.SetPosition(-200, Core::Stream::kCurrent), 100u);  // unsigned: beyond the size
    EXPECT_EQ(stream.SetPosition(5, 3), 100u);
    stream.SetPosition(90, Core::Stream::kBegin);
    stream.Write("yy", 2);
    EXPECT_EQ(stream.GetSize(), 92u);
    stream.Close();
    EXPECT_EQ(TestSupport::TempFolder::Read(dir / "s.bin"), hundred + "yy");
}

TEST(BufferedFileStream, RefusesReadsAndBadWrites)
{
    TestSupport::TempFolder dir;
    Core::BufferedFileStream stream;
    TestSupport::LogCapture log;
    char c;
    EXPECT_EQ(stream.Write("a", 1), 0u);  // not created
    ASSERT_TRUE(stream.Create(Engine(dir / "r.bin"), true));
    EXPECT_EQ(stream.Read(&c, 1), 0u);
    EXPECT_EQ(stream.Write(nullptr, 1), 0u);
    EXPECT_EQ(stream.Write("a", 0), 0u);
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "BufferedFileStream : Read not implemented");
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_EQ(log.records[1].message, "invalid param");
    EXPECT_EQ(log.records[2].level, 2);
    EXPECT_EQ(stream.GetStreamType(), Core::Stream::kTypeBase);
    EXPECT_FALSE(stream.Create(Engine(dir / "no/such/dir/x"), true));
}

TEST(BufferedFileStream, AFullDiskIsReported)
{
    // /dev/full refuses every write with "no space".
    Core::BufferedFileStream stream;
    if (!stream.Create(u"/dev/full", false))
        GTEST_SKIP() << "/dev/full is not available";
    TestSupport::LogCapture log;
    std::string data(Core::BufferedFileStream::kBufferSize + 1, 'z');
    EXPECT_EQ(stream.Write(data.data(), data.size()), 0u);
    EXPECT_TRUE(log.Contains("BufferedFileStream: writing to /dev/full failed"));
    EXPECT_FALSE(stream.Close());
}

} // namespace
