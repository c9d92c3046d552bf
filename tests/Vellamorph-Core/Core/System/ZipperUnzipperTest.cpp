#include "Vellamorph-Core/Core/System/CUnzipper.h"
#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "tests/Vellamorph-Core/Core/System/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace Vellamorph;
using Core::CUnzipper;
using Core::CZipper;
using Core::MemStream;
using namespace ZipTest;

namespace {

std::string EntryText(CUnzipper& unzipper, const char* name, bool* ok = nullptr)
{
    MemStream* stream = nullptr;
    const bool found = unzipper.GotoEntry(name, false);
    const bool read = found && unzipper.UnzipEntryToStream(stream);
    if (ok)
        *ok = read;
    if (!read)
        return {};
    std::unique_ptr<MemStream> owned(stream);
    EXPECT_EQ(stream->GetPosition(), 0u);
    return std::string(reinterpret_cast<char*>(stream->GetBuffer()), stream->GetSize());
}

TEST(Unzipper, ReadsAnArchiveMadeByZipWithItsPassword)
{
    const std::string zipTool = FindTool({"zip"});
    if (zipTool.empty())
        GTEST_SKIP() << "zip is not installed";
    TempDir dir;
    const std::string text = SampleText(300000);
    WriteFile(dir / "src/data/tex.png", text);
    ASSERT_EQ(Shell("cd " + (dir / "src") + " && zip -q -r -P s3cret ../p.zip data"), 0);

    CUnzipper unzipper((dir / "p.zip").c_str());
    unzipper.SetPassword("s3cret");
    bool ok = false;
    EXPECT_TRUE(EntryText(unzipper, "data\\tex.png", &ok) == text);
    EXPECT_TRUE(ok);

    unzipper.SetPassword("wrong");
    EntryText(unzipper, "data\\tex.png", &ok);
    EXPECT_FALSE(ok);
    unzipper.SetPassword("");
    EntryText(unzipper, "data\\tex.png", &ok);
    EXPECT_FALSE(ok);
}

TEST(Unzipper, ReadsWinZipAesFrom7z)
{
    const std::string sevenZip = FindTool({"7zz", "7z", "7za"});
    if (sevenZip.empty())
        GTEST_SKIP() << "7-Zip is not installed";
    TempDir dir;
    const std::string text = SampleText(200000, 7), small = "tiny";
    WriteFile(dir / "src/a.txt", text);
    WriteFile(dir / "src/b.txt", small);
    for (const char* strength : {"AES128", "AES256"}) {
        const std::string archive = dir / (std::string(strength) + ".zip");
        ASSERT_EQ(Shell("cd " + (dir / "src") + " && " + sevenZip + " a -tzip -mem=" + strength + " -pk3y " + archive +
                      " a.txt b.txt"),
                  0);
        CUnzipper unzipper(archive.c_str());
        unzipper.SetPassword("k3y");
        bool ok = false;
        EXPECT_TRUE(EntryText(unzipper, "a.txt", &ok) == text) << strength;
        EXPECT_TRUE(ok);
        EXPECT_EQ(EntryText(unzipper, "b.txt", &ok), small) << strength;
        unzipper.SetPassword("k3Y");
        EntryText(unzipper, "a.txt", &ok);
        EXPECT_FALSE(ok) << strength;
    }
}

TEST(Zipper, PasswordArchiveOpensWithUnzip)
{
    const std::string unzipTool = FindTool({"unzip"});
    if (unzipTool.empty())
        GTEST_SKIP() << "unzip is not installed";
    TempDir dir;
    const std::string text = SampleText(500000, 3);
    {
        CZipper zipper(dir.Wide("ours.zip").c_str(), nullptr, false);
        ASSERT_TRUE(zipper.IsOpen());
        zipper.SetPassword("pa55");
        EXPECT_TRUE(zipper.AddBufferToZip(text.data(), static_cast<int32_t>(text.size()), u"data\\big.txt"));
        EXPECT_TRUE(zipper.AddBufferToZip("x", 1, u"one.txt"));
        CZipper::Stats stats;
        zipper.GetStats(stats);
        EXPECT_EQ(stats.filesAdded, 2u);
        EXPECT_EQ(stats.bytesAdded, text.size() + 1);
    }
    // unzip reads the stored '\' as a separator only on Windows; -p prints the bytes.
    ASSERT_EQ(Shell("unzip -P pa55 -p " + (dir / "ours.zip") + " 'one.txt' > " + (dir / "one.out")), 0);
    EXPECT_EQ(ReadFile(dir / "one.out"), "x");
    ASSERT_EQ(Shell("unzip -P pa55 -p " + (dir / "ours.zip") + " 'data\\\\big.txt' > " + (dir / "big.out")), 0);
    EXPECT_TRUE(ReadFile(dir / "big.out") == text);
    EXPECT_NE(Shell("unzip -P wrong -p " + (dir / "ours.zip") + " one.txt"), 0);
    ASSERT_EQ(Shell("unzip -P pa55 -t " + (dir / "ours.zip")), 0);

    CUnzipper unzipper((dir / "ours.zip").c_str());
    unzipper.SetPassword("pa55");
    EXPECT_TRUE(EntryText(unzipper, "DATA\\BIG.TXT") == text);
}

TEST(Zipper, WithoutPasswordUnzipTestsClean)
{
    if (FindTool({"unzip"}).empty())
        GTEST_SKIP() << "unzip is not installed";
    TempDir dir;
    WriteFile(dir / "tree/a.txt", "alpha");
    WriteFile(dir / "tree/sub/b.txt", SampleText(70000));
    WriteFile(dir / "tree/.hidden", "skip me");
    WriteFile(dir / "tree/empty.txt", "");
    ASSERT_TRUE(CZipper::ZipFolder(dir.Wide("tree").c_str(), false));
    ASSERT_EQ(Shell("unzip -t " + (dir / "tree.zip")), 0);
    CUnzipper unzipper((dir / "tree.zip").c_str());
    EXPECT_EQ(EntryText(unzipper, "a.txt"), "alpha");
    EXPECT_TRUE(EntryText(unzipper, "sub\\b.txt") == SampleText(70000));
    EXPECT_FALSE(unzipper.GotoEntry(".hidden", true));
    EXPECT_FALSE(unzipper.GotoEntry("empty.txt", true));  // empty files add nothing
    CUnzipper::EntryInfo info;
    ASSERT_TRUE(unzipper.GotoEntry("sub\\", false));
    ASSERT_TRUE(unzipper.GetEntryInfo(info));
    EXPECT_TRUE(info.folder);
}

TEST(Zipper, FolderEntryWithPasswordIsStoredUnencrypted)
{
    TempDir dir;
    fs::create_directories(dir.path / "root/assets");
    {
        CZipper zipper(dir.Wide("f.zip").c_str(), dir.Wide("root").c_str(), false);
        zipper.SetPassword("pw");
        EXPECT_TRUE(zipper.AddFolderToZip(dir.Wide("root/assets").c_str(), false));
    }
    CUnzipper unzipper((dir / "f.zip").c_str());
    CUnzipper::EntryInfo info;
    ASSERT_TRUE(unzipper.GetEntryInfoAt(0, info));
    EXPECT_STREQ(info.name, "assets\\");
    EXPECT_EQ(info.flags & 1, 0);
    EXPECT_EQ(info.compressedSize, 0u);
}

TEST(Zipper, RefusesNamesAndEmptyFiles)
{
    TempDir dir;
    WriteFile(dir / "empty.bin", "");
    WriteFile(dir / "full.bin", "bytes");
    CZipper zipper(dir.Wide("r.zip").c_str(), nullptr, false);
    EXPECT_FALSE(zipper.AddFileToZip(dir.Wide("empty.bin").c_str(), false));
    EXPECT_FALSE(zipper.AddFileToZipAs(dir.Wide("empty.bin").c_str(), u"x\\empty.bin"));
    EXPECT_FALSE(zipper.AddFileToZip(u"..\\full.bin", false));
    EXPECT_FALSE(zipper.AddBufferToZip("a", 1, u"C:\\a.txt"));
    EXPECT_TRUE(zipper.AddFileToZipAs(dir.Wide("full.bin").c_str(), u"x\\y\\ignored.name"));
    EXPECT_TRUE(zipper.AddBufferToZip("b", 1, u"  \\\\lead\\name.txt\\  "));
    zipper.CloseZip();
    CUnzipper unzipper((dir / "r.zip").c_str());
    EXPECT_EQ(unzipper.GetEntryCount(), 2);
    EXPECT_EQ(EntryText(unzipper, "x\\y\\full.bin"), "bytes");
    EXPECT_EQ(EntryText(unzipper, "lead\\name.txt"), "b");
}

TEST(Zipper, AppendOnMissingFileMakesNewArchive)
{
    TempDir dir;
    {
        CZipper zipper(dir.Wide("new.zip").c_str(), nullptr, true);
        ASSERT_TRUE(zipper.IsOpen());
        EXPECT_TRUE(zipper.AddBufferToZip("1", 1, u"one"));
    }
    {
        CZipper zipper(dir.Wide("new.zip").c_str(), nullptr, true);
        EXPECT_TRUE(zipper.AddBufferToZip("2", 1, u"two"));
    }
    CUnzipper unzipper((dir / "new.zip").c_str());
    EXPECT_EQ(unzipper.GetEntryCount(), 2);
    EXPECT_EQ(EntryText(unzipper, "two"), "2");
}

TEST(Unzipper, ExtensionFilter)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "e.zip", {{"a/b.png.bak", "1"}, {"a/b.PNG", "2"}, {"c.txt", "3"}}));
    CUnzipper unzipper((dir / "e.zip").c_str());
    ASSERT_TRUE(unzipper.GotoFirstEntry("png"));
    CUnzipper::EntryInfo info;
    ASSERT_TRUE(unzipper.GetEntryInfo(info));
    EXPECT_STREQ(info.name, "a\\b.PNG");
    EXPECT_FALSE(unzipper.GotoNextEntry("png"));
}

TEST(Unzipper, EmptyEntryGivesEmptyOwnedStream)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "z.zip", {{"nothing.txt", ""}}));
    CUnzipper unzipper((dir / "z.zip").c_str());
    MemStream* stream = nullptr;
    ASSERT_TRUE(unzipper.UnzipEntryToStream(stream));
    std::unique_ptr<MemStream> owned(stream);
    EXPECT_EQ(stream->GetSize(), 0u);
}

TEST(Unzipper, UnzipAllOfEmptyArchiveFails)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "none.zip", {}));
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.OpenZip((dir / "none.zip").c_str()));
    EXPECT_EQ(unzipper.GetEntryCount(), 0);
    EXPECT_FALSE(unzipper.UnzipAll((dir / "out").c_str(), false));
}

TEST(Unzipper, UnzipAllKeepsPathsAndTimes)
{
    TempDir dir;
    {
        CZipper zipper(dir.Wide("t.zip").c_str(), nullptr, false);
        zipper.AddBufferToZip("hello", 5, u"sub\\dir\\h.txt");
    }
    CUnzipper unzipper((dir / "t.zip").c_str());
    ASSERT_TRUE(unzipper.UnzipAll((dir / "out").c_str(), false));
    EXPECT_EQ(ReadFile(dir / "out/sub/dir/h.txt"), "hello");
    CUnzipper::EntryInfo info;
    ASSERT_TRUE(unzipper.GetEntryInfoAt(0, info));
    ASSERT_TRUE(CUnzipper::SetFileModTime((dir / "out/sub/dir/h.txt").c_str(), 0x5A2B6000));  // 2025-01-11 12:00
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out/sub/dir/h.txt").c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year + 1900, 2025);
    EXPECT_EQ(local.tm_mon + 1, 1);
    EXPECT_EQ(local.tm_mday, 11);
    EXPECT_EQ(local.tm_hour, 12);
}

// Large encrypted entries extracted to disk are read and decrypted on a worker thread while
// they are inflated; the result and the checks are the same.
TEST(Unzipper, LargeEncryptedEntryToFolder)
{
    TempDir dir;
    const std::string text = SampleText(3000000, 9);
    {
        CZipper zipper(dir.Wide("big.zip").c_str(), nullptr, false);
        zipper.SetPassword("pw");
        ASSERT_TRUE(zipper.AddBufferToZip(text.data(), static_cast<int32_t>(text.size()), u"big\\text.txt"));
    }
    CUnzipper unzipper((dir / "big.zip").c_str());
    CUnzipper::EntryInfo info;
    ASSERT_TRUE(unzipper.GetEntryInfoAt(0, info));
    ASSERT_GT(info.compressedSize, 256u * 1024u);
    unzipper.SetPassword("pw");
    ASSERT_TRUE(unzipper.UnzipEntryAt(0, (dir / "out").c_str(), false));
    EXPECT_TRUE(ReadFile(dir / "out/big/text.txt") == text);
    unzipper.SetPassword("pW");
    EXPECT_FALSE(unzipper.UnzipEntryAt(0, (dir / "wrong").c_str(), false));
    EXPECT_FALSE(fs::exists(dir.path / "wrong/big/text.txt"));

    // One flipped byte deep in the data fails the extraction and leaves no file.
    std::string bytes = ReadFile(dir / "big.zip");
    bytes[bytes.size() / 2] ^= 0x01;
    WriteFile(dir / "flipped.zip", bytes);
    CUnzipper flipped((dir / "flipped.zip").c_str());
    flipped.SetPassword("pw");
    EXPECT_FALSE(flipped.UnzipEntryAt(0, (dir / "bad").c_str(), false));
    EXPECT_FALSE(fs::exists(dir.path / "bad/big/text.txt"));
    MemStream* stream = nullptr;
    ASSERT_TRUE(flipped.GotoFirstEntry());
    EXPECT_FALSE(flipped.UnzipEntryToStream(stream));
    EXPECT_EQ(stream, nullptr);
}

TEST(Unzipper, LargeAesEntryToFolder)
{
    const std::string sevenZip = FindTool({"7zz", "7z", "7za"});
    if (sevenZip.empty())
        GTEST_SKIP() << "7-Zip is not installed";
    TempDir dir;
    const std::string text = SampleText(3000000, 4);
    WriteFile(dir / "src/big.txt", text);
    ASSERT_EQ(Shell("cd " + (dir / "src") + " && " + sevenZip + " a -tzip -mem=AES256 -pk " + (dir / "a.zip") + " big.txt"),
              0);
    CUnzipper unzipper((dir / "a.zip").c_str());
    unzipper.SetPassword("k");
    ASSERT_TRUE(unzipper.UnzipEntryAt(0, (dir / "out").c_str(), false));
    EXPECT_TRUE(ReadFile(dir / "out/big.txt") == text);
    std::string bytes = ReadFile(dir / "a.zip");
    bytes[bytes.size() / 2] ^= 0x01;  // the authentication code catches it
    WriteFile(dir / "flipped.zip", bytes);
    CUnzipper flipped((dir / "flipped.zip").c_str());
    flipped.SetPassword("k");
    EXPECT_FALSE(flipped.UnzipEntryAt(0, (dir / "bad").c_str(), false));
    MemStream* stream = nullptr;
    ASSERT_TRUE(flipped.GotoFirstEntry());
    EXPECT_FALSE(flipped.UnzipEntryToStream(stream));
}

TEST(Zipper, ShortWritesFail)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CZipper zipper(u"/dev/full", nullptr, false);
    ASSERT_TRUE(zipper.IsOpen());
    const std::string text = SampleText(300000);
    EXPECT_FALSE(zipper.AddBufferToZip(text.data(), static_cast<int32_t>(text.size()), u"a.txt"));
    EXPECT_FALSE(zipper.CloseZip());
}

// Hostile names: nothing is written outside the target folder.
struct HostileName {
    const char* label;
    const char* stored;
};

class UnzipperHostileName : public testing::TestWithParam<HostileName> {};

TEST_P(UnzipperHostileName, IsRefused)
{
    TempDir dir;
    ASSERT_TRUE(MakeRawZip(dir / "h.zip", {{GetParam().stored, "pwned"}}));
    CUnzipper unzipper((dir / "h.zip").c_str());
    const std::string out = dir / "a/b/out";
    ASSERT_TRUE(unzipper.GotoFirstEntry());
    EXPECT_FALSE(unzipper.UnzipEntry(out.c_str(), false));
    EXPECT_FALSE(unzipper.UnzipAll(out.c_str(), false));
    for (const auto& entry : fs::recursive_directory_iterator(dir.path))
        EXPECT_FALSE(entry.is_regular_file() && entry.path().filename() != "h.zip") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Names, UnzipperHostileName,
                         testing::Values(HostileName{"ParentSlash", "../evil.txt"},
                                         HostileName{"ParentBackslash", "..\\..\\evil.txt"},
                                         HostileName{"InnerParent", "x/../../evil.txt"},
                                         HostileName{"Absolute", "/tmp/evil.txt"},
                                         HostileName{"AbsoluteBackslash", "\\evil.txt"},
                                         HostileName{"Drive", "C:\\evil.txt"},
                                         HostileName{"DriveRelative", "C:evil.txt"},
                                         HostileName{"ParentFolder", "../"}),
                         [](const testing::TestParamInfo<HostileName>& info) { return info.param.label; });

} // namespace
