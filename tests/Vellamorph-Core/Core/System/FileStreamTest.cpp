#include "Vellamorph-Core/Core/System/FileStream.h"

#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vellamorph;

namespace {

// The engine form of a Linux path: a drive, '\' separators.
std::u16string Engine(const std::string& linuxPath)
{
    std::string s = "C:" + linuxPath;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return Core::Utf8ToWide(s);
}

std::string Narrow(const std::u16string& s) { return Core::WideToNarrow(s); }

std::string ReadAll(Core::Stream& stream)
{
    std::string out(stream.GetSize(), '\0');
    out.resize(stream.Read(out.data(), out.size()));
    return out;
}

// An archive over named byte strings; it records every name it is offered.
class TestArchive : public Core::BaseFileArchive {
public:
    bool OpenFile(Core::Stream*& stream, std::u16string& path, const std::u16string& name) override
    {
        offered.push_back(name);
        for (const auto& [entry, bytes] : files) {
            if (entry == name) {
                auto* mem = new Core::MemStream;
                mem->Write(bytes.data(), bytes.size());
                mem->SetPosition(0, Core::Stream::kBegin);
                stream = mem;
                path = name;
                return true;
            }
        }
        return false;
    }
    bool ReleaseFile(Core::Stream** slot, const std::u16string&) override
    {
        ++released;
        return DeleteStreamInSlot(slot);
    }
    void ListFiles(std::vector<Core::FileListEntry>&, const std::u16string&) override {}
    bool AddFile(const std::u16string&, const std::u16string&) override { return false; }
    bool WriteFile(const void*, uint64_t, const std::u16string&) override { return false; }

    std::vector<std::pair<std::u16string, std::string>> files;
    std::vector<std::u16string> offered;
    int released = 0;
};

// Leaves no search folder, archive or base folder behind.
class FileStreamTest : public testing::Test {
protected:
    void TearDown() override
    {
        for (int i = 0; i < pushed; ++i)
            Core::BaseFileStream::PopSearchFolder();
        Core::BaseFileStream::SetBaseFolder(u"");
        Core::FileArchive = nullptr;
    }
    void Push(const std::u16string& folder)
    {
        Core::BaseFileStream::PushSearchFolder(folder);
        ++pushed;
    }
    std::vector<std::string> Lines(const TestSupport::LogCapture& log, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const auto& r : log.records)
            if (r.message.rfind(prefix, 0) == 0)
                out.push_back(r.message.substr(prefix.size()));
        return out;
    }

    TestSupport::TempFolder dir;
    int pushed = 0;
};

TEST_F(FileStreamTest, LastSearchFolderWins)
{
    dir.Write("A/f.txt", "from A");
    dir.Write("B/f.txt", "from B");
    Push(Engine(dir / "A/"));
    Push(Engine(dir / "B/"));
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(u"f.txt", true, false, false));
    EXPECT_EQ(ReadAll(stream), "from B");
    EXPECT_EQ(stream.GetPath(), Engine(dir / "B/f.txt"));
}

TEST_F(FileStreamTest, EarlierFolderAfterTwoFailedCandidates)
{
    dir.Write("A/sub/f.txt", "from A");
    dir.Write("B/other.txt", "x");
    Push(Engine(dir / "A/"));
    Push(Engine(dir / "B/"));
    TestSupport::LogCapture log;
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(u"sub\\f.txt", true, false, false));
    EXPECT_EQ(ReadAll(stream), "from A");
    EXPECT_EQ(Lines(log, "FileStream::PlatformOpen failed: "),
              (std::vector<std::string>{Narrow(Engine(dir / "B/sub/f.txt")), Narrow(Engine(dir / "B/f.txt"))}));
    EXPECT_EQ(log.records.front().message, "FileStream::Open: sub\\f.txt");
}

TEST_F(FileStreamTest, CandidatesDropTheDrive)
{
    TestArchive archive;
    Core::FileArchive = &archive;
    Push(u"F\\");
    Core::FileStream stream;
    EXPECT_FALSE(stream.Open(u"d:\\sub\\f.txt", true, false, false));
    EXPECT_FALSE(stream.Open(u"\\sub\\f.txt", true, false, false));
    const std::vector<std::u16string> once{u"F\\sub\\f.txt", u"F\\f.txt"};
    ASSERT_EQ(archive.offered.size(), 6u);
    EXPECT_EQ(std::vector(archive.offered.begin(), archive.offered.begin() + 2), once);
    EXPECT_EQ(archive.offered[2], u"d:\\sub\\f.txt");
    EXPECT_EQ(std::vector(archive.offered.begin() + 3, archive.offered.begin() + 5), once);
    EXPECT_EQ(archive.offered[5], u"\\sub\\f.txt");
}

TEST_F(FileStreamTest, ArchiveHidesTheDiskUnlessDiskOnly)
{
    const std::string path = dir.Write("disk.bin", "on disk");
    TestArchive archive;
    Core::FileArchive = &archive;
    TestSupport::LogCapture log;
    Core::FileStream stream;
    EXPECT_FALSE(stream.Open(Engine(path), true, false, false));
    EXPECT_EQ(Lines(log, "FileStream::Open: Extract file failed: "), std::vector{Narrow(Engine(path))});
    ASSERT_TRUE(stream.Open(Engine(path), true, false, true));
    EXPECT_EQ(ReadAll(stream), "on disk");
    EXPECT_FALSE(stream.IsFromArchive());
}

TEST_F(FileStreamTest, ReadsThroughTheArchiveStream)
{
    TestArchive archive;
    archive.files = {{u"x\\data\\tex.png", "PNGDATA"}};
    Core::FileArchive = &archive;
    TestSupport::LogCapture log;
    {
        Core::FileStream stream;
        ASSERT_TRUE(stream.Open(u"x/data//tex.png", true, false, false));
        EXPECT_TRUE(log.Contains("FileStream::Open: Extracted file x\\data\\tex.png"));
        EXPECT_TRUE(stream.IsFromArchive());
        EXPECT_EQ(stream.GetSize(), 7u);
        EXPECT_EQ(stream.SetPosition(3, Core::Stream::kBegin), 3u);
        EXPECT_EQ(ReadAll(stream), "DATA");
        char buffer[4] = {};
        EXPECT_TRUE(stream.ReadAt(buffer, 3, 0, nullptr));
        EXPECT_EQ(std::string(buffer, 3), "PNG");
        Core::AsyncIoRequest record;
        EXPECT_EQ(stream.WaitAsync(&record), -1);
        // Destroyed while open: handed back through the current archive.
    }
    EXPECT_EQ(archive.released, 1);
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(u"x\\data\\tex.png", true, false, false));
    stream.Close();
    EXPECT_FALSE(stream.IsFromArchive());
    EXPECT_EQ(stream.GetPath(), u"x\\data\\tex.png");  // Close keeps the archive name
}

TEST_F(FileStreamTest, ArchiveStreamOutlivesItsArchive)
{
    TestArchive archive;
    archive.files = {{u"a", "1"}};
    auto stream = std::make_unique<Core::FileStream>();
    {
        Core::ScopedFileArchive installed(&archive);
        ASSERT_TRUE(stream->Open(u"a", true, false, false));
    }
    stream.reset();  // no archive installed any more: the stream is still freed
    EXPECT_EQ(archive.released, 0);
}

struct NormaliseCase {
    const char* name;
    const char16_t* in;
    const char16_t* out;
};

class NormalisePath : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormalisePath, AsTheEngineDoes)
{
    std::u16string path = GetParam().in;
    Core::NormalisePathW(path);
    EXPECT_EQ(path, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Paths, NormalisePath,
                         testing::Values(NormaliseCase{"Slashes", u"C:/data//x.bin", u"C:\\data\\x.bin"},
                                         NormaliseCase{"ThreeBecomeTwo", u"a\\\\\\b", u"a\\\\b"},
                                         NormaliseCase{"UncKept", u"\\\\server\\\\share", u"\\\\server\\\\share"},
                                         NormaliseCase{"UncFromSlashes", u"//server//x", u"\\\\server\\\\x"},
                                         NormaliseCase{"Plain", u"a\\b", u"a\\b"}),
                         [](const testing::TestParamInfo<NormaliseCase>& info) { return std::string(info.param.name); });

TEST_F(FileStreamTest, UncPathsAreRecognised)
{
    EXPECT_TRUE(Core::IsUncPathW(u"\\\\server\\x"));
    EXPECT_FALSE(Core::IsUncPathW(u"\\x"));
    EXPECT_FALSE(Core::IsUncPathW(u""));
}

TEST_F(FileStreamTest, DiskPathIsNormalisedAndFoundCaseInsensitively)
{
    dir.Write("Data/X.bin", "x");
    TestSupport::LogCapture log;
    Core::FileStream stream;
    std::u16string name = Engine(dir / "data//x.BIN");
    for (char16_t& c : name)
        if (c == u'\\')
            c = u'/';
    ASSERT_TRUE(stream.Open(name, true, false, false));
    EXPECT_EQ(stream.GetPath(), Engine(dir / "data/x.BIN"));
    EXPECT_EQ(ReadAll(stream), "x");
}

TEST_F(FileStreamTest, RelativeNamesDoNotReachTheDisk)
{
    TestSupport::LogCapture log;
    Core::FileStream stream;
    EXPECT_FALSE(stream.Open(u"CMakeCache.txt", true, false, false));
    EXPECT_EQ(Lines(log, "FileStream::PlatformOpen failed: "), std::vector<std::string>{"CMakeCache.txt"});
}

TEST_F(FileStreamTest, BaseFolderRetriesTheRelativeForm)
{
    dir.Write("base/dir/a.txt", "based");
    Core::BaseFileStream::SetBaseFolder(Engine(dir / "base/"));
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(u"Q:\\dir\\a.txt", true, false, false));
    EXPECT_EQ(ReadAll(stream), "based");
}

TEST_F(FileStreamTest, CreateReplacesOrKeeps)
{
    const std::string path = dir.Write("c.txt", "old content");
    {
        Core::FileStream keep;
        ASSERT_TRUE(keep.Create(Engine(path), false, false));
        EXPECT_EQ(keep.GetPosition(), 0u);
        EXPECT_EQ(keep.Write("NEW", 3), 3u);
    }
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "NEW content");
    {
        Core::FileStream replace;
        ASSERT_TRUE(replace.Create(Engine(path), true, false));
        EXPECT_EQ(replace.Write("r", 1), 1u);
        EXPECT_EQ(replace.GetStreamType(), Core::Stream::kTypeFile);
        replace.Close();
        EXPECT_TRUE(replace.GetPath().empty());
    }
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "r");
    TestSupport::LogCapture log;
    Core::FileStream bad;
    EXPECT_FALSE(bad.Create(Engine(dir / "missing/folder/f"), true, false));
    EXPECT_TRUE(log.records.empty());
}

TEST_F(FileStreamTest, LongPathsWarnAndWork)
{
    std::string sub;
    while (sub.size() < 300)
        sub += std::string(50, 'd') + "/";
    const std::string path = dir.Write(sub + "f.bin", "old");
    TestSupport::LogCapture log;
    Core::FileStream stream;
    ASSERT_TRUE(stream.Create(Engine(path), true, false));
    EXPECT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "Path name exceeds Windows 260 character limit. Deleting with Unicode.");
    EXPECT_EQ(log.records[1].message, "Path name exceeds Windows 260 character limit. Creating with Unicode.");
    EXPECT_EQ(log.records[1].level, 1);
}

TEST_F(FileStreamTest, PositionAndOrigins)
{
    const std::string path = dir.Write("p.bin", "0123456789");
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(Engine(path), true, false, false));
    EXPECT_EQ(stream.SetPosition(-3, Core::Stream::kEnd), 7u);
    EXPECT_EQ(stream.SetPosition(1, Core::Stream::kCurrent), 8u);
    EXPECT_EQ(stream.SetPosition(0, 9), 8u);
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 1u);
    EXPECT_EQ(c, '8');
    EXPECT_EQ(stream.Write("x", 1), 0u);  // read only
}

TEST_F(FileStreamTest, ClosedStreamAnswersNothing)
{
    Core::FileStream stream;
    char buffer[4];
    Core::AsyncIoRequest record;
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Write(buffer, 4), 0u);
    EXPECT_FALSE(stream.ReadAt(buffer, 4, 0, &record));
    EXPECT_FALSE(stream.WriteAt(buffer, 4, 0));
    EXPECT_EQ(stream.WaitAsync(&record), 0);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.SetPosition(5, Core::Stream::kBegin), 0u);
}

TEST_F(FileStreamTest, OverlappedReadsCompleteAtOnce)
{
    const std::string path = dir.Write("o.bin", "abcdefghij");
    Core::FileStream stream;
    ASSERT_TRUE(stream.Open(Engine(path), true, true, false));
    EXPECT_TRUE(stream.IsOverlapped());
    char buffer[8] = {};
    Core::AsyncIoRequest record;
    record.event = &record;
    ASSERT_TRUE(stream.ReadAt(buffer, 4, 6, &record));
    EXPECT_EQ(record.Offset(), 6u);
    EXPECT_EQ(record.event, nullptr);
    EXPECT_EQ(stream.WaitAsync(&record), 4);
    EXPECT_EQ(std::string(buffer, 4), "ghij");
    // Past the end: fails as the platform does.
    EXPECT_FALSE(stream.ReadAt(buffer, 4, 10, &record));
    EXPECT_EQ(stream.WaitAsync(&record), 0);
    // A plain read leaves the position to FinishAsyncRead.
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream.GetPosition(), 0u);
    stream.FinishAsyncRead();
    EXPECT_EQ(stream.GetPosition(), 3u);
}

TEST_F(FileStreamTest, OverlappedWritesReportZeroUntilFinished)
{
    Core::FileStream stream;
    ASSERT_TRUE(stream.Create(Engine(dir / "w.bin"), true, true));
    EXPECT_EQ(stream.Write("abc", 3), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    stream.FinishAsyncRead();
    EXPECT_EQ(stream.GetPosition(), 3u);
    EXPECT_EQ(stream.Write("de", 2), 0u);
    stream.FinishAsyncRead();
    EXPECT_TRUE(stream.WriteAt("Z", 1, 0));
    stream.Close();
    EXPECT_EQ(TestSupport::TempFolder::Read(dir / "w.bin"), "Zbcde");
    Core::FileStream plain;
    ASSERT_TRUE(plain.Create(Engine(dir / "p.bin"), true, false));
    EXPECT_FALSE(plain.WriteAt("x", 1, 0));
    char c;
    EXPECT_FALSE(plain.ReadAt(&c, 1, 0, nullptr));
}

TEST_F(FileStreamTest, OpenHandleGivesTheFileToTheCaller)
{
    const std::string path = dir.Write("h.bin", "hh");
    Core::FileStream stream;
    TestSupport::LogCapture log;
    Platform::File file = Core::FileStreamWin32::OpenHandle(stream, Engine(path), true, true);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 2u);
    EXPECT_EQ(stream.GetPath(), Engine(path));
    EXPECT_TRUE(stream.IsOverlapped());
    EXPECT_FALSE(Core::FileStreamWin32::OpenHandle(stream, Engine(dir / "none"), true, false).IsOpen());
    EXPECT_TRUE(log.records.empty());
}

} // namespace
