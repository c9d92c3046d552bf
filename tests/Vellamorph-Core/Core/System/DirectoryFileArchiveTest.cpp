#include "Vellamorph-Core/Core/System/DirectoryFileArchive.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"
#include "Vellamorph-Core/Core/System/CZipper.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-Core/Core/System/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Vellamorph;
using namespace Vellamorph::Core;
using namespace ZipTest;

namespace {

std::string Text(Stream* stream)
{
    std::string out(stream->GetSize(), '\0');
    if (!out.empty())
        stream->Read(out.data(), out.size());
    return out;
}

TEST(DirectoryFileArchive, RootIsJoinedWithoutSeparator)
{
    TestSupport::LogCapture log;
    TempDir dir;
    WriteFile(dir / "proj/assets/a.png", "in proj");
    WriteFile(dir / "projassets/a.png", "beside proj");
    Stream* stream = nullptr;
    std::u16string path;

    DirectoryFileArchive withSlash(W(dir / "proj") + u"\\");
    ASSERT_TRUE(withSlash.OpenFile(stream, path, u"C:\\assets\\a.png"));
    EXPECT_EQ(Text(stream), "in proj");
    EXPECT_EQ(path, W(dir / "proj") + u"\\assets\\a.png");
    EXPECT_TRUE(log.Contains("FileStream::Open: Opened file from project directory: C:\\assets\\a.png"));
    EXPECT_TRUE(withSlash.ReleaseFile(&stream, path));

    DirectoryFileArchive withoutSlash(W(dir / "proj"));
    ASSERT_TRUE(withoutSlash.OpenFile(stream, path, u"assets\\a.png"));
    EXPECT_EQ(Text(stream), "beside proj");
    withoutSlash.ReleaseFile(&stream, path);
    log.Clear();
    EXPECT_FALSE(withSlash.OpenFile(stream, path, u"assets\\missing.png"));
    EXPECT_TRUE(log.records.empty());
}

TEST(DirectoryFileArchive, ReadsFromDiskWhileAnotherArchiveIsCurrent)
{
    TempDir dir;
    WriteFile(dir / "proj/a.txt", "disk");
    ASSERT_TRUE(MakeRawZip(dir / "other.zip", {{"a.txt", "zip"}}));
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "other.zip"), record));
    ZipFileArchive zip(record);
    ScopedFileArchive installed(&zip);
    DirectoryFileArchive folder(W(dir / "proj") + u"\\");
    Stream* stream = nullptr;
    std::u16string path;
    ASSERT_TRUE(folder.OpenFile(stream, path, u"a.txt"));
    EXPECT_EQ(Text(stream), "disk");
    folder.ReleaseFile(&stream, path);
    EXPECT_EQ(FileArchive, &zip);
}

TEST(DirectoryFileArchive, NeverLeavesItsFolder)
{
    TestSupport::LogCapture log;
    TempDir dir;
    WriteFile(dir / "secret.txt", "secret");
    WriteFile(dir / "src.bin", "source");
    fs::create_directories(dir.path / "proj");
    DirectoryFileArchive archive(W(dir / "proj") + u"\\");
    Stream* stream = nullptr;
    std::u16string path;
    for (const char16_t* name : {u"..\\secret.txt", u"sub\\..\\..\\secret.txt", u"C:..\\secret.txt"}) {
        EXPECT_FALSE(archive.OpenFile(stream, path, name));
        EXPECT_FALSE(archive.WriteFile("x", 1, name));
        EXPECT_FALSE(archive.AddFile(W(dir / "src.bin"), name));
    }
    EXPECT_EQ(ReadFile(dir / "secret.txt"), "secret");
    EXPECT_TRUE(log.Contains("DirectoryFileArchive: refused a name outside the project folder: ..\\secret.txt"));
    std::vector<FileListEntry> list;
    archive.ListFiles(list, u"..\\");
    EXPECT_TRUE(list.empty());
}

TEST(DirectoryFileArchive, WritesAddsAndLists)
{
    TempDir dir;
    WriteFile(dir / "src.bin", "source");
    fs::create_directories(dir.path / "proj/data/sub");
    DirectoryFileArchive archive(W(dir / "proj") + u"\\");
    EXPECT_TRUE(archive.WriteFile("12345", 5, u"data\\w.bin"));
    EXPECT_EQ(ReadFile(dir / "proj/data/w.bin"), "12345");
    EXPECT_TRUE(archive.AddFile(W(dir / "src.bin"), u"data\\sub\\copy.bin"));
    EXPECT_EQ(ReadFile(dir / "proj/data/sub/copy.bin"), "source");
    EXPECT_FALSE(archive.AddFile(W(dir / "missing.bin"), u"data\\m.bin"));

    std::vector<FileListEntry> list;
    archive.ListFiles(list, u"data\\");
    ASSERT_EQ(list.size(), 3u);
    auto find = [&](const std::u16string& tail) {
        return std::find_if(list.begin(), list.end(), [&](const FileListEntry& e) {
            return e.path.size() >= tail.size() && e.path.compare(e.path.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    ASSERT_NE(find(u"sub"), list.end());
    EXPECT_TRUE(find(u"sub")->folder);
    ASSERT_NE(find(u"w.bin"), list.end());
    EXPECT_EQ(find(u"w.bin")->size, 5u);
    EXPECT_FALSE(find(u"copy.bin")->folder);
}

TEST(DirectoryFileArchive, EmptyRootWarns)
{
    TestSupport::LogCapture log;
    DirectoryFileArchive archive;
    Stream* stream = nullptr;
    std::u16string path;
    EXPECT_FALSE(archive.OpenFile(stream, path, u"a"));
    EXPECT_FALSE(archive.WriteFile("x", 1, u"a"));
    EXPECT_FALSE(archive.AddFile(u"/bin/true", u"a"));
    ASSERT_EQ(log.records.size(), 3u);
    for (const auto& r : log.records) {
        EXPECT_EQ(r.level, 1);
        EXPECT_EQ(r.message, "Error: bad path");
    }
}

// The packed project as the player reads it: file streams opened by name come out of the
// encrypted zip appended to the executable.
TEST(ZipFileArchive, FileStreamsReadThePackedProject)
{
    TestSupport::LogCapture log;
    TempDir dir;
    const std::string texture = SampleText(100000, 3);
    {
        CZipper zipper(W(dir / "p.zip").c_str(), nullptr, false);
        zipper.SetPassword("project password");
        zipper.AddBufferToZip("<Script/>", 9, u"Vellamorph.script");
        zipper.AddBufferToZip(texture.data(), static_cast<int32_t>(texture.size()), u"x\\data\\tex.png");
    }
    WriteFile(dir / "player", ReadFile("/bin/true") + ReadFile(dir / "p.zip"));
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "player"), record));
    record->password = "project password";
    ZipFileArchive archive(record);
    ScopedFileArchive installed(&archive);
    {
        FileStream file;
        ASSERT_TRUE(file.Open(u"C:\\x\\data\\tex.png", true, false, false));
        EXPECT_TRUE(Text(&file) == texture);
        file.SetPosition(10, Stream::kBegin);
        char ten[10];
        EXPECT_EQ(file.Read(ten, 10), 10u);
        EXPECT_EQ(std::string(ten, 10), texture.substr(10, 10));
    }
    {
        FileStream file;
        ASSERT_TRUE(file.Open(u"vellamorph.SCRIPT", true, false, false));
        EXPECT_EQ(Text(&file), "<Script/>");
    }
    record->password = "wrong";
    FileStream file;
    EXPECT_FALSE(file.Open(u"Vellamorph.script", true, false, false));
    EXPECT_TRUE(log.Contains("FileStream::Open: Extract file failed: Vellamorph.script"));
    for (const auto& r : log.records)
        EXPECT_EQ(r.message.find("project password"), std::string::npos);
}

} // namespace
