#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/PakFile.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-Core/Core/System/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vellamorph;
using Core::MemStream;
using Core::PakFile;
using namespace ZipTest;

namespace {

const std::string kPrefix = "PakFile::AppendFile: Unable to append file to PAK: ";

// Writes a built PAK into a fresh vector (8-byte aligned storage, as a loaded file has).
std::vector<uint64_t> ImageOf(PakFile& pak, uint64_t& length)
{
    MemStream stream;
    EXPECT_TRUE(pak.WriteToStream(stream));
    length = stream.GetSize();
    std::vector<uint64_t> image((length + 7) / 8);
    std::memcpy(image.data(), stream.GetBuffer(), length);
    return image;
}

TEST(PakFile, NonGrowableCapacityIsExclusive)
{
    TestSupport::LogCapture log;
    PakFile pak;
    ASSERT_TRUE(pak.Create(100, 4, 0));
    std::vector<uint8_t> bytes(100, 7);
    EXPECT_FALSE(pak.AppendFile("a", bytes.data(), 100, 0));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, kPrefix + "not enough capacity. Pak: Unknown");
    EXPECT_EQ(pak.GetCount(), 0u);
    EXPECT_TRUE(pak.AppendFile("a", bytes.data(), 99, 0));
    EXPECT_EQ(pak.GetDataLength(), 99u);
}

TEST(PakFile, ReserveAndChangeFile)
{
    TestSupport::LogCapture log;
    PakFile pak;
    pak.SetName("tour");
    ASSERT_TRUE(pak.Create(1000, 4, 0));
    const std::string ten(10, 'x'), sixtyFour(64, 'y'), sixtyFive(65, 'z');
    ASSERT_TRUE(pak.AppendFile("first", ten.data(), 10, 64));
    ASSERT_TRUE(pak.AppendFile("second", "2", 1, 0));
    uint64_t offset = 0;
    ASSERT_TRUE(pak.FindOffset("second", offset));
    EXPECT_EQ(offset, 64u);
    EXPECT_TRUE(pak.ChangeFile("first", sixtyFour.data(), 64, nullptr));
    EXPECT_FALSE(pak.ChangeFile("first", sixtyFive.data(), 65, nullptr));
    EXPECT_TRUE(log.Contains("PakFile::ChangeFile: Unable to change file to PAK: not enough reserved file size for: "
                             "first. Pak: tour"));
    EXPECT_FALSE(pak.ChangeFile("FIRST", "a", 1, nullptr));
    EXPECT_TRUE(log.Contains("existing entry not found for: FIRST. Pak: tour"));
    ASSERT_TRUE(pak.FindOffset("first", offset));
    EXPECT_EQ(offset, 0u);
    uint64_t size = 0;
    const uint8_t* bytes = pak.Find(size, "second");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "2");  // untouched by the change
    EXPECT_TRUE(pak.ChangeFile("first", "abc", 3, "renamed"));
    EXPECT_TRUE(pak.Contains("RENAMED"));
    EXPECT_EQ(pak.reservedSizes.count("renamed"), 1u);
}

TEST(PakFile, ChangeFileNeverRunsIntoTheNextEntry)
{
    // Two entries of one name: the reserve recorded last must not let the first overflow.
    PakFile pak;
    ASSERT_TRUE(pak.Create(1000, 4, 0));
    ASSERT_TRUE(pak.AppendFile("dup", "a", 1, 0));
    ASSERT_TRUE(pak.AppendFile("dup", "b", 1, 500));
    const std::string big(100, 'q');
    EXPECT_FALSE(pak.ChangeFile("dup", big.data(), big.size(), nullptr));
    uint64_t offset = 1, size = 0;
    const uint8_t* second = pak.FindByOffset(offset, size);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 'b');
}

TEST(PakFile, NameLengthLimit)
{
    TestSupport::LogCapture log;
    PakFile pak;
    ASSERT_TRUE(pak.Create(100, 4, 0));
    EXPECT_TRUE(pak.AppendFile(std::string(2047, 'n').c_str(), "x", 1, 0));
    EXPECT_FALSE(pak.AppendFile(std::string(2048, 'n').c_str(), "x", 1, 0));
    EXPECT_TRUE(log.Contains(kPrefix + "filename too long. Pak: Unknown"));
}

TEST(PakFile, GrowingAppendReallocatesOnce)
{
    PakFile pak;
    ASSERT_TRUE(pak.Create(100, 4, PakFile::kGrowable));
    std::vector<uint8_t> bytes(120, 1);
    ASSERT_TRUE(pak.AppendFile("a", bytes.data(), 120, 0));
    EXPECT_EQ(pak.GetDataCapacity(), 150u);
    ASSERT_TRUE(pak.AppendFile("b", bytes.data(), 10, 0));
    EXPECT_EQ(pak.GetDataCapacity(), 150u);
    EXPECT_EQ(pak.GetFlags(), PakFile::kGrowable | PakFile::kOwnsData | PakFile::kOwnsEntries);
}

TEST(PakFile, AdoptedImageAnswersLookupsAndRefusesAppends)
{
    TestSupport::LogCapture log;
    PakFile built;
    ASSERT_TRUE(built.Create(4096, 32, 0));
    for (int i = 0; i < 31; ++i)
        built.AppendFile(("page" + std::to_string(i) + ".css").c_str(), "c", 1, 2);
    built.AppendFile("index.html", "<html>", 6, 7);
    uint64_t length = 0;
    auto image = ImageOf(built, length);
    PakFile pak;
    ASSERT_TRUE(pak.CreateFromMemory(image.data(), length, false));
    EXPECT_EQ(pak.GetCount(), 32u);
    EXPECT_EQ(pak.GetEntryCapacity(), 32u);
    EXPECT_FALSE(pak.IsImageOwned());
    uint64_t size = 0;
    const uint8_t* page = pak.Find(size, "index.html");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(page), size), "<html>");
    EXPECT_EQ(pak.Find(size, "INDEX.HTML"), page);
    EXPECT_FALSE(pak.AppendFile("more", "m", 1, 0));
    EXPECT_TRUE(log.Contains(kPrefix + "not enough space in entry table. Pak: Unknown"));
    // In place within the entry's own size only.
    EXPECT_TRUE(pak.ChangeFile("index.html", "<html>", 6, nullptr));
    EXPECT_FALSE(pak.ChangeFile("index.html", "<html>!", 7, nullptr));
}

TEST(PakFile, CopyFromSkipsEmptyEntriesAndPacks)
{
    TestSupport::LogCapture log;
    PakFile source;
    ASSERT_TRUE(source.Create(1000, 4, 0));
    source.AppendFile("a", "aaa", 3, 50);
    source.AppendFile("empty", "", 0, 0);
    source.AppendFile("b", "bb", 2, 0);
    PakFile target;
    target.SetName("copy");
    ASSERT_TRUE(target.Create(100, 4, 0));
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_TRUE(log.Contains("PakFile::CopyFrom: PAK file entry not found. Pak: copy"));
    EXPECT_EQ(target.GetCount(), 2u);
    uint64_t offset = 0;
    ASSERT_TRUE(target.FindOffset("b", offset));
    EXPECT_EQ(offset, 3u);
    EXPECT_TRUE(target.reservedSizes.empty());
}

TEST(PakFile, CopyFromChecksRoom)
{
    TestSupport::LogCapture log;
    PakFile source;
    ASSERT_TRUE(source.Create(1000, 4, 0));
    source.AppendFile("a", "aaaa", 4, 0);
    source.AppendFile("b", "bbbb", 4, 0);
    PakFile fewEntries;
    ASSERT_TRUE(fewEntries.Create(100, 1, 0));
    EXPECT_FALSE(fewEntries.CopyFrom(source));
    EXPECT_TRUE(log.Contains("PakFile::CopyFrom: Unable to copy PAK: not enough space in entry table. Pak: Unknown"));
    PakFile littleData;
    ASSERT_TRUE(littleData.Create(7, 4, 0));
    EXPECT_FALSE(littleData.CopyFrom(source));
    EXPECT_TRUE(log.Contains("PakFile::CopyFrom: Unable to copy PAK: not enough data capacity for 8 bytes"));
    EXPECT_EQ(littleData.GetCount(), 0u);
}

TEST(PakFile, WriteToStreamTrailer)
{
    for (bool trailer : {false, true}) {
        PakFile pak;
        ASSERT_TRUE(pak.Create(100, 2, trailer ? uint32_t(PakFile::kWriteTrailer) : 0u));
        pak.AppendFile("x", "12345", 5, 0);
        MemStream stream;
        stream.Write("pre", 3);
        ASSERT_TRUE(pak.WriteToStream(stream));
        const uint64_t body = 8 + 2064 + 5;
        ASSERT_EQ(stream.GetSize(), 3 + body + (trailer ? 16 : 0));
        if (trailer) {
            int64_t length = 0;
            std::memcpy(&length, stream.GetBuffer() + 3 + body, 8);
            EXPECT_EQ(length, static_cast<int64_t>(body));
            EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.GetBuffer()) + 3 + body + 8, 8), "ovrtfkap");
        }
    }
}

// Takes a fixed number of bytes, then refuses: a full disk.
class FullStream : public Core::Stream {
public:
    explicit FullStream(uint64_t room) : m_room(room) {}
    uint64_t Read(void*, uint64_t) override { return 0; }
    uint64_t Write(const void*, uint64_t size) override
    {
        const uint64_t n = std::min(size, m_room);
        m_room -= n;
        m_position += n;
        return n;
    }
    uint64_t GetSize() override { return m_position; }
    uint64_t GetPosition() override { return m_position; }
    uint64_t SetPosition(int64_t, int) override { return m_position; }

private:
    uint64_t m_room;
    uint64_t m_position = 0;
};

TEST(PakFile, WriteToStreamShortWriteFails)
{
    TestSupport::LogCapture log;
    PakFile pak;
    ASSERT_TRUE(pak.Create(100, 2, PakFile::kWriteTrailer));
    pak.AppendFile("x", "12345", 5, 0);
    for (uint64_t room : {4u, 100u, 8u + 2064u + 2u, 8u + 2064u + 5u + 3u}) {
        FullStream stream(room);
        EXPECT_FALSE(pak.WriteToStream(stream)) << room;
    }
    EXPECT_TRUE(log.Contains("PakFile::WriteToStream: short write. Pak: Unknown"));
    FullStream enough(8 + 2064 + 5 + 16);
    EXPECT_TRUE(pak.WriteToStream(enough));
}

TEST(PakFile, ExtractToStaysInsideItsFolder)
{
    TestSupport::LogCapture log;
    TempDir dir;
    PakFile pak;
    ASSERT_TRUE(pak.Create(1000, 4, 0));
    pak.AppendFile("sub\\dir\\a.bin", "A", 1, 0);
    pak.AppendFile("/top.txt", "T", 1, 0);
    ASSERT_TRUE(pak.ExtractTo(W(dir / "out")));
    EXPECT_EQ(ReadFile(dir / "out/sub/dir/a.bin"), "A");
    EXPECT_EQ(ReadFile(dir / "out/top.txt"), "T");

    pak.AppendFile("..\\x.txt", "X", 1, 0);
    EXPECT_FALSE(pak.ExtractTo(W(dir / "out")));
    EXPECT_TRUE(log.Contains("PakFile::ExtractTo: Unable to extract file: " + (dir / "out") + "\\..\\x.txt. Pak: Unknown"));
    EXPECT_FALSE(fs::exists(dir.path / "x.txt"));
}

TEST(PakFile, AppendFromDiskAndLoadFromFile)
{
    TempDir dir;
    WriteFile(dir / "a.json", "{\"tour\":1}");
    PakFile pak;
    ASSERT_TRUE(pak.Create(100, 2, PakFile::kGrowable));
    ASSERT_TRUE(pak.AppendFile("tour\\tour.json", W(dir / "a.json"), 0));
    EXPECT_FALSE(pak.AppendFile("missing", W(dir / "missing.json"), 0));
    MemStream stream;
    ASSERT_TRUE(pak.WriteToStream(stream));
    WriteFile(dir / "t.pak", std::string(reinterpret_cast<char*>(stream.GetBuffer()), stream.GetSize()));

    PakFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(W(dir / "t.pak")));
    EXPECT_TRUE(loaded.IsImageOwned());
    uint64_t size = 0;
    const uint8_t* bytes = loaded.Find(size, "TOUR\\tour.json");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "{\"tour\":1}");
    EXPECT_FALSE(loaded.LoadFromFile(W(dir / "none.pak")));
}

// Corrupt images: each is refused with a clear line, before any of it is used.
struct BadPak {
    const char* label;
    void (*damage)(std::vector<uint8_t>& image);
    const char* message;
};

std::vector<uint8_t> GoodImage()
{
    PakFile pak;
    pak.Create(100, 2, 0);
    pak.AppendFile("a.txt", "hello", 5, 0);
    pak.AppendFile("b.txt", "world", 5, 0);
    MemStream stream;
    pak.WriteToStream(stream);
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

void PutU64(std::vector<uint8_t>& image, size_t at, uint64_t value) { std::memcpy(&image[at], &value, 8); }

const size_t kSecond = 8 + 2064;  // the second entry in the table

class PakFileCorrupt : public testing::TestWithParam<BadPak> {};

TEST_P(PakFileCorrupt, IsRefusedWithALogLine)
{
    TestSupport::LogCapture log;
    TempDir dir;
    std::vector<uint8_t> image = GoodImage();
    GetParam().damage(image);
    WriteFile(dir / "bad.pak", std::string(image.begin(), image.end()));
    PakFile pak;
    pak.SetName("bad");
    EXPECT_FALSE(pak.LoadFromFile(W(dir / "bad.pak")));
    std::vector<TestSupport::LogRecord> warnings;  // the file stream logs its open as a message
    for (const auto& r : log.records)
        if (r.level != 0)
            warnings.push_back(r);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, 1);
    EXPECT_NE(warnings[0].message.find(GetParam().message), std::string::npos) << warnings[0].message;
    EXPECT_EQ(pak.GetCount(), 0u);
    uint64_t size = 0;
    EXPECT_EQ(pak.Find(size, "a.txt"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, PakFileCorrupt,
    testing::Values(
        BadPak{"Empty", [](std::vector<uint8_t>& i) { i.clear(); }, "Pak file truncated: 0 bytes"},
        BadPak{"HeaderOnly", [](std::vector<uint8_t>& i) { i.resize(6); }, "Pak file truncated: 6 bytes"},
        BadPak{"Version2", [](std::vector<uint8_t>& i) { i[0] = 2; },
               "PakFile::CreateFromMemory: Error: Pak file out of date. Pak: bad"},
        BadPak{"TableCut", [](std::vector<uint8_t>& i) { i.resize(kSecond + 100); }, "table of 2 entries needs"},
        BadPak{"HugeCount", [](std::vector<uint8_t>& i) { i[4] = 0xff, i[5] = 0xff, i[6] = 0xff, i[7] = 0xff; },
               "table of 4294967295 entries"},
        BadPak{"DataCut", [](std::vector<uint8_t>& i) { i.resize(i.size() - 3); }, "entry 1 (b.txt) lies outside"},
        BadPak{"SizeTooLarge", [](std::vector<uint8_t>& i) { PutU64(i, kSecond + 2056, 6); },
               "entry 1 (b.txt) lies outside the 10-byte data area"},
        BadPak{"OffsetOverflow",
               [](std::vector<uint8_t>& i) {
                   PutU64(i, kSecond + 2048, UINT64_MAX - 1);
                   PutU64(i, kSecond + 2056, 4);
               },
               "lies outside"},
        BadPak{"NameUnterminated", [](std::vector<uint8_t>& i) { std::memset(&i[8], 'A', 2048); },
               "entry 0 has no terminated name"}),
    [](const testing::TestParamInfo<BadPak>& info) { return info.param.label; });

} // namespace
