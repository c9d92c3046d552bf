#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/PakFile.h"
#include "Vellamorph-Core/Core/System/PakFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-Core/Core/System/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Vellamorph;
using namespace Vellamorph::Core;
using namespace ZipTest;

namespace {

std::string StreamText(Stream* stream)
{
    std::string out(stream->GetSize(), '\0');
    if (!out.empty())
        stream->Read(out.data(), out.size());
    return out;
}

std::string ReadEntry(ZipUtils::ZipFile* record, const std::u16string& name, bool* ok = nullptr)
{
    Stream* stream = nullptr;
    const bool opened = ZipUtils::OpenEntryStream(record, name, stream, record->password.c_str());
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    std::unique_ptr<Stream> owned(stream);
    EXPECT_EQ(stream->GetPosition(), 0u);
    return StreamText(stream);
}

// The packed project: a zip with the script and a texture, encrypted, behind an executable.
struct PackedProject {
    explicit PackedProject(const TempDir& dir, const std::string& password = "proj-pw")
        : texture(SampleText(40000, 11)), script("<Document/>")
    {
        const std::string zip = dir / "project.zip";
        {
            CZipper zipper(W(zip).c_str(), nullptr, false);
            zipper.SetPassword(password);
            EXPECT_TRUE(zipper.AddBufferToZip(script.data(), static_cast<int32_t>(script.size()), u"Vellamorph.script"));
            EXPECT_TRUE(zipper.AddBufferToZip(texture.data(), static_cast<int32_t>(texture.size()), u"x\\data\\tex.png"));
        }
        executable = dir / "player";
        WriteFile(executable, ReadFile("/bin/true") + ReadFile(zip));
    }
    std::string texture, script, executable;
};

TEST(ZipFileArchive, PackedProjectBehindAnExecutable)
{
    TestSupport::LogCapture log;
    TempDir dir;
    PackedProject project(dir);
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(project.executable), record));
    record->password = "proj-pw";
    ZipFileArchive archive(record);
    ScopedFileArchive installed(&archive);

    Stream* stream = nullptr;
    std::u16string path;
    ASSERT_TRUE(FileArchive->OpenFile(stream, path, u"C:\\x\\data\\tex.png"));
    EXPECT_EQ(path, u"C:\\x\\data\\tex.png");
    EXPECT_TRUE(StreamText(stream) == project.texture);
    EXPECT_TRUE(FileArchive->ReleaseFile(&stream, path));
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(log.Contains("ZipFileArchive::OpenFile: Extracted file C:\\x\\data\\tex.png"));

    ASSERT_TRUE(FileArchive->OpenFile(stream, path, u"vellamorph.SCRIPT"));
    EXPECT_EQ(StreamText(stream), project.script);
    FileArchive->ReleaseFile(&stream, path);

    log.Clear();
    EXPECT_FALSE(FileArchive->OpenFile(stream, path, u"missing.png"));
    EXPECT_TRUE(log.records.empty());  // the file stream reports a missing name

    record->password = "wrong";
    EXPECT_FALSE(FileArchive->OpenFile(stream, path, u"vellamorph.script"));
    EXPECT_EQ(stream, nullptr);
    record->password = "";
    EXPECT_FALSE(FileArchive->OpenFile(stream, path, u"vellamorph.script"));
}

TEST(ZipFileArchive, ZipToolArchiveBehindAnExecutable)
{
    if (FindTool({"zip"}).empty())
        GTEST_SKIP() << "zip is not installed";
    TempDir dir;
    WriteFile(dir / "src/x/data/tex.png", "pixels");
    ASSERT_EQ(Shell("cd " + (dir / "src") + " && zip -q -r -P pw ../p.zip x"), 0);
    WriteFile(dir / "player", ReadFile("/bin/true") + ReadFile(dir / "p.zip"));
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "player"), record));
    record->password = "pw";
    ZipFileArchive archive(record);
    Stream* stream = nullptr;
    std::u16string path;
    ASSERT_TRUE(archive.OpenFile(stream, path, u"\\x\\data\\TEX.png"));
    EXPECT_EQ(StreamText(stream), "pixels");
    archive.ReleaseFile(&stream, path);
}

TEST(ZipFileArchive, PasswordNeverReachesTheLog)
{
    TestSupport::LogCapture log;
    TempDir dir;
    PackedProject project(dir, "Sup3rSecret!");
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(project.executable), record));
    ZipFileArchive archive(record);
    Stream* stream = nullptr;
    std::u16string path;
    for (const char* password : {"Sup3rSecret!", "Sup3rSecret?"}) {
        record->password = password;
        if (archive.OpenFile(stream, path, u"Vellamorph.script"))
            archive.ReleaseFile(&stream, path);
        std::vector<FileListEntry> list;
        archive.ListFiles(list, u"");
        ZipUtils::ExtractEntryToFolder(record, u"x\\data\\tex.png", W(dir / "out"));
        ZipUtils::CacheAllEntries(record);
        record->ReleaseCachedStreams();
    }
    ASSERT_FALSE(log.records.empty());
    for (const auto& r : log.records)
        EXPECT_EQ(r.message.find("Sup3rSecret"), std::string::npos) << r.message;
    EXPECT_EQ(log.output.find("Sup3rSecret"), std::string::npos);
}

TEST(ZipFileArchive, ListsByPrefixIgnoringCase)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "l.zip", {{"data/a.png", "aa"}, {"Data/sub/", ""}, {"DATA/sub/b.png", "bbb"}, {"other.txt", "o"}}));
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "l.zip"), record));
    ZipFileArchive archive(record);
    std::vector<FileListEntry> list;
    archive.ListFiles(list, u"data\\");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, u"data\\a.png");
    EXPECT_EQ(list[0].size, 2u);
    EXPECT_EQ(list[2].path, u"DATA\\sub\\b.png");
    for (const auto& e : list)
        EXPECT_FALSE(e.folder);
    list.clear();
    archive.ListFiles(list, u"");
    EXPECT_EQ(list.size(), 4u);
}

TEST(ZipFileArchive, WithoutRecordWarns)
{
    TestSupport::LogCapture log;
    ZipFileArchive archive;
    Stream* stream = nullptr;
    std::u16string path;
    EXPECT_FALSE(archive.OpenFile(stream, path, u"a"));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "Error: Null archive");
    EXPECT_FALSE(archive.ReleaseFile(&stream, path));
}

TEST(ZipUtils, CacheServesOnlyWhatItHolds)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "c.zip", {{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    ZipUtils::ZipFile* raw = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "c.zip"), raw));
    std::unique_ptr<ZipUtils::ZipFile> record(raw);
    ASSERT_TRUE(ZipUtils::CacheAllEntries(record.get()));
    ASSERT_EQ(record->cache.size(), 2u);
    EXPECT_EQ(ReadEntry(record.get(), u"A.TXT"), "alpha");
    // A handle shares the entry's position and writes nothing.
    std::unique_ptr<Stream> handle(record->OpenCachedStream("b.txt"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->Write("x", 1), 0u);
    delete record->cache[1].release();  // the cache now lacks b.txt
    record->cache.pop_back();
    handle.reset();
    bool ok = true;
    ReadEntry(record.get(), u"b.txt", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(record->ReleaseCachedStreams(), 1u);
    EXPECT_EQ(ReadEntry(record.get(), u"b.txt"), "beta");
}

TEST(ZipUtils, WritingRecordsAndRefusals)
{
    TestSupport::LogCapture log;
    TempDir dir;
    WriteFile(dir / "res/image.png", "PNGDATA");
    ZipUtils::ZipFile* writer = nullptr;
    EXPECT_FALSE(ZipUtils::OpenZipFileForWriting(W(dir / "asset.zip"), nullptr, false));
    EXPECT_TRUE(log.Contains("invalid file"));
    ASSERT_TRUE(ZipUtils::OpenZipFileForWriting(W(dir / "asset.zip"), &writer, false));
    EXPECT_FALSE(ZipUtils::AddBufferToZip(writer, "x", 0, u"empty.txt"));
    EXPECT_TRUE(log.Contains("invalid data/size"));
    EXPECT_FALSE(ZipUtils::AddBufferToZip(nullptr, "x", 1, u"a.txt"));
    EXPECT_TRUE(log.Contains("invalid handle"));
    EXPECT_TRUE(ZipUtils::AddBufferToZip(writer, "<Document/>", 11, u"Vellamorph.script"));
    EXPECT_TRUE(ZipUtils::AddFileToZipAs(writer, W(dir / "res/image.png"), u"C:\\assets\\ignored.png"));
    EXPECT_FALSE(ZipUtils::ContainsEntry(W(dir / "asset.zip"), u"Vellamorph.script"));  // directory not yet written
    delete writer;
    EXPECT_TRUE(ZipUtils::ContainsEntry(W(dir / "asset.zip"), u"C:\\vellamorph.script"));
    EXPECT_TRUE(ZipUtils::ContainsEntry(W(dir / "asset.zip"), u"assets\\image.png"));

    ZipUtils::ZipFile* reader = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "asset.zip"), reader));
    EXPECT_FALSE(ZipUtils::AddBufferToZip(reader, "x", 1, u"a.txt"));  // opened for reading only
    ZipFileArchive archive(reader);
    EXPECT_FALSE(archive.WriteFile("x", 1, u"a.txt"));
    EXPECT_FALSE(archive.AddFile(W(dir / "missing.png"), u"m.png"));
    EXPECT_TRUE(ZipUtils::ExtractEntryToFolder(reader, u"assets\\image.png", W(dir / "unpacked")));
    EXPECT_EQ(ReadFile(dir / "unpacked/assets/image.png"), "PNGDATA");
}

TEST(ZipFileArchive, AddFileOfMissingFileLeavesTheArchive)
{
    TempDir dir;
    WriteFile(dir / "disk/real.png", "real");
    ZipUtils::ZipFile* writer = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFileForWriting(W(dir / "w.zip"), &writer, false));
    {
        ZipFileArchive archive(writer);
        EXPECT_FALSE(archive.AddFile(W(dir / "disk/missing.png"), u"assets\\missing.png"));
        EXPECT_TRUE(archive.AddFile(W(dir / "disk/real.png"), u"C:\\assets\\renamed.png"));
        EXPECT_TRUE(archive.WriteFile("abc", 3, u"notes.txt"));
    }
    ZipUtils::ZipFile* reader = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "w.zip"), reader));
    std::unique_ptr<ZipUtils::ZipFile> owned(reader);
    std::vector<FileListEntry> list;
    ASSERT_TRUE(ZipUtils::ListEntries(list, reader, u"", nullptr));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, u"assets\\real.png");  // the folder of the name, the file's own name
    EXPECT_EQ(ReadEntry(reader, u"notes.txt"), "abc");
}

TEST(ZipUtils, CreateZipFileReplacesAFile)
{
    TempDir dir;
    WriteFile(dir / "old.zip", "not a zip at all");
    ASSERT_TRUE(ZipUtils::CreateZipFile(W(dir / "old.zip")));
    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "old.zip"), record));
    std::vector<FileListEntry> list;
    EXPECT_TRUE(ZipUtils::ListEntries(list, record, u"", nullptr));
    EXPECT_TRUE(list.empty());
    delete record;
}

TEST(ZipUtils, CopyEntriesExceptReencrypts)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "src.zip", {{"keep.txt", "keep"}, {"drop.txt", "drop"}, {"sub/also.txt", "also"}}));
    ZipUtils::ZipFile* source = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "src.zip"), source));
    ZipUtils::ZipFile* target = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFileForWriting(W(dir / "dst.zip"), &target, false));
    target->password = "copy";
    EXPECT_TRUE(ZipUtils::CopyEntriesExcept(source, target, u"drop.txt"));
    delete target;
    ZipUtils::ZipFile* copy = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "dst.zip"), copy));
    std::unique_ptr<ZipUtils::ZipFile> owned(copy);
    copy->password = "copy";
    EXPECT_EQ(ReadEntry(copy, u"keep.txt"), "keep");
    EXPECT_EQ(ReadEntry(copy, u"sub\\also.txt"), "also");
    EXPECT_FALSE(ZipUtils::ContainsEntry(W(dir / "dst.zip"), u"drop.txt"));
    copy->password = "";
    bool ok = true;
    ReadEntry(copy, u"keep.txt", &ok);
    EXPECT_FALSE(ok);
    delete source;
}

TEST(PakFileArchive, ServesBorrowedBytes)
{
    TestSupport::LogCapture log;
    auto* pak = new PakFile();
    ASSERT_TRUE(pak->Create(1000, 4, 0));
    pak->AppendFile("tour\\tour.json", "{}", 2, 0);
    pak->AppendFile("tour\\empty.png", "", 0, 0);
    PakFileArchive archive(pak);
    Stream* stream = nullptr;
    std::u16string path;
    ASSERT_TRUE(archive.OpenFile(stream, path, u"C:\\TOUR\\tour.json"));
    EXPECT_EQ(path, u"TOUR\\tour.json");
    EXPECT_EQ(StreamText(stream), "{}");
    uint64_t size = 0;
    EXPECT_EQ(static_cast<MemStream*>(stream)->GetBuffer(), pak->Find(size, "tour\\tour.json"));  // borrowed
    archive.ReleaseFile(&stream, path);
    EXPECT_FALSE(archive.OpenFile(stream, path, u"tour\\empty.png"));
    EXPECT_TRUE(archive.WriteFile("abc", 3, u"new.bin"));
    std::vector<FileListEntry> list;
    archive.ListFiles(list, u"TOUR\\");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, u"tour\\tour.json");
    EXPECT_EQ(list[0].size, 2u);

    PakFileArchive empty;
    EXPECT_FALSE(empty.OpenFile(stream, path, u"x"));
    EXPECT_TRUE(log.Contains("Error: Null archive"));
}

// Damaged archives: each gives a log line naming what failed, and false.
struct BadZip {
    const char* label;
    void (*damage)(std::string& bytes);
    const char* message;
};

size_t Find(const std::string& bytes, const char* signature, size_t from = 0) { return bytes.find(signature, from, 4); }

void PutU32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

uint32_t GetU32(const std::string& bytes, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
}

// Changes a field in the local header and the central record alike, so only the data can
// tell the lie.
void PatchBoth(std::string& bytes, size_t localField, size_t centralField, uint32_t value)
{
    PutU32(bytes, Find(bytes, "PK\3\4") + localField, value);
    PutU32(bytes, Find(bytes, "PK\1\2") + centralField, value);
}

class ZipUtilsCorrupt : public testing::TestWithParam<BadZip> {};

TEST_P(ZipUtilsCorrupt, GivesALogLineAndFalse)
{
    TestSupport::LogCapture log;
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "good.zip", {{"tex.png", SampleText(50000, 5)}}));
    std::string bytes = ReadFile(dir / "good.zip");
    GetParam().damage(bytes);
    WriteFile(dir / "bad.zip", bytes);

    ZipUtils::ZipFile* record = nullptr;
    bool ok = ZipUtils::OpenZipFile(W(dir / "bad.zip"), record);
    if (ok) {
        std::unique_ptr<ZipUtils::ZipFile> owned(record);
        ReadEntry(record, u"tex.png", &ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(ZipUtils::ExtractAll(W(dir / "bad.zip"), W(dir / "out"), nullptr));
        EXPECT_FALSE(fs::exists(dir.path / "out/tex.png"));  // no partial file left behind
    }
    EXPECT_FALSE(ok);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_NE(log.records[0].message.find(GetParam().message), std::string::npos) << log.records[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ZipUtilsCorrupt,
    testing::Values(
        BadZip{"Empty", [](std::string& b) { b.clear(); }, "unable to open zipFile: "},
        BadZip{"NotAZip", [](std::string& b) { b = std::string(4000, 'z'); }, "unable to open zipFile: "},
        BadZip{"TruncatedHalf", [](std::string& b) { b.resize(b.size() / 2); }, "unable to open zipFile: "},
        BadZip{"TruncatedData",
               [](std::string& b) {
                   // Keep the directory, drop most of the data: the entry runs past its bytes.
                   const size_t dir = Find(b, "PK\1\2");
                   b = b.substr(0, 200) + b.substr(dir);
                   PutU32(b, Find(b, "PK\5\6") + 16, 200);
               },
               "unable to unzip file to stream: tex.png"},
        BadZip{"FlippedData", [](std::string& b) { for (size_t i = 300; i < 340; ++i) b[i] ^= 0x5a; },
               "unable to unzip file to stream: tex.png"},
        BadZip{"WrongCrc", [](std::string& b) { PatchBoth(b, 14, 16, GetU32(b, Find(b, "PK\1\2") + 16) ^ 1); },
               "unable to unzip file to stream: tex.png"},
        BadZip{"SizeTooLarge", [](std::string& b) { PatchBoth(b, 22, 24, 50001); },
               "unable to unzip file to stream: tex.png"},
        BadZip{"SizeTooSmall", [](std::string& b) { PatchBoth(b, 22, 24, 49999); },
               "unable to unzip file to stream: tex.png"},
        BadZip{"SizeHostile", [](std::string& b) { PatchBoth(b, 22, 24, 0xFFFFFFF0u); },
               "unable to unzip file to stream: tex.png"},
        BadZip{"CompressedSizePastEnd", [](std::string& b) { PatchBoth(b, 18, 20, 0x7FFFFFFFu); },
               "unable to unzip file to stream: tex.png"}),
    [](const testing::TestParamInfo<BadZip>& info) { return info.param.label; });

TEST(ZipUtils, ExtractAllRefusesHostileNamesWithALogLine)
{
    TestSupport::LogCapture log;
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "h.zip", {{"fine.txt", "ok"}, {"../../escape.txt", "bad"}}));
    EXPECT_FALSE(ZipUtils::ExtractAll(W(dir / "h.zip"), W(dir / "deep/out"), nullptr));
    EXPECT_TRUE(log.Contains("unable to unzip file to stream: ..\\..\\escape.txt"));
    EXPECT_FALSE(fs::exists(dir.path / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir.path / "deep/escape.txt"));

    ZipUtils::ZipFile* record = nullptr;
    ASSERT_TRUE(ZipUtils::OpenZipFile(W(dir / "h.zip"), record));
    std::unique_ptr<ZipUtils::ZipFile> owned(record);
    EXPECT_FALSE(ZipUtils::ExtractEntryToFolder(record, u"..\\..\\escape.txt", W(dir / "deep/out")));
    EXPECT_FALSE(fs::exists(dir.path / "escape.txt"));
}

} // namespace
