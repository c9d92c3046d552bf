#include "Vellamorph-Core/Core/System/FileUtils.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace Vellamorph;
namespace FU = Core::FileUtils;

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

std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Runs in a temp folder so version searches see only the files a case makes.
class InTempFolder : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    TestSupport::TempFolder dir;

private:
    std::filesystem::path m_previous;
};

struct TemplateCase {
    const char* name;
    const char16_t* pattern;
    std::vector<std::string> existing;
    const char16_t* expected;
};

class FileNameTemplate : public InTempFolder, public testing::WithParamInterface<TemplateCase> {};

TEST_P(FileNameTemplate, Expands)
{
    for (const auto& file : GetParam().existing)
        dir.Write(file, "x");
    const std::u16string result =
        FU::ExpandFileNameTemplateAt(GetParam().pattern, u"a/b:c\u00e9", u"cam*1", At(2026, 12, 16, 7, 5, 9));
    EXPECT_EQ(Core::WideToUtf8(result), Core::WideToUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FileNameTemplate,
    testing::Values(
        TemplateCase{"DateAndTime", u"render_%DATE%_%TIME%.png", {}, u"render_16122026_070509.png"},
        TemplateCase{"OtherDates", u"%YYYYMMDD%-%MMDDYYYY%-%DDMMYYYY%", {}, u"20261216-12162026-16122026"},
        TemplateCase{"Hours", u"%HH%h%HHMM%-%HHMMSS%", {}, u"07h0705-070509"},
        TemplateCase{"PlainPieces", u"a%b%c", {}, u"a%b%c"},
        TemplateCase{"DoublePercent", u"50%%off", {}, u"50%off"},
        TemplateCase{"LonePlainPiece", u"%FOO%", {}, u"FOO"},
        TemplateCase{"LowerCaseIsPlain", u"%date%", {}, u"date"},
        TemplateCase{"NextVersion", u"shot_%VVV%.png", {"shot_001.png", "shot_002.png"}, u"shot_003.png"},
        TemplateCase{"FirstVersion", u"shot_%VVV%.png", {}, u"shot_001.png"},
        TemplateCase{"VersionKeepsTheRest", u"take%VV%_%DATE%.exr", {}, u"take01_16122026.exr"},
        TemplateCase{"SecondVersionVanishes", u"%V%%VVV%x", {}, u"1x"},
        TemplateCase{"VersionPastItsWidth", u"v%V%", {"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"}, u"v10"},
        TemplateCase{"VersionWord", u"out_%VERSION%", {"OUT_0001"}, u"out_0002"},
        TemplateCase{"Names", u"%LAYERNAME%_%CAMERANAME%", {}, u"a_b_c\u00e9_cam_1"}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

TEST(FileUtils, FolderTokens)
{
    const std::u16string temp = FU::ExpandFileNameTemplate(u"%TEMPDIR%", u"", u"");
    ASSERT_FALSE(temp.empty());
    EXPECT_NE(temp.back(), u'\\');
    EXPECT_EQ(temp.find(u'/'), std::u16string::npos);
    const std::u16string tarvo = FU::ExpandFileNameTemplate(u"%TARVODIR%", u"", u"");
    EXPECT_EQ(tarvo.substr(tarvo.size() - 6), u"\\Tarvo");
}

TEST(FileUtils, LiveClockFillsTheDate)
{
    const std::u16string stamp = FU::ExpandFileNameTemplate(u"%YYYYMMDD%", u"", u"");
    ASSERT_EQ(stamp.size(), 8u);
    EXPECT_EQ(stamp.substr(0, 2), u"20");
}

TEST(FileUtils, NormalisesFolders)
{
    EXPECT_EQ(FU::NormaliseFolderPath(u"C:/a/b"), u"C:\\a\\b\\");
    EXPECT_EQ(FU::NormaliseFolderPath(u"C:\\a\\"), u"C:\\a\\");
    EXPECT_EQ(FU::NormaliseFolderPath(u""), u"");
    std::u16string p = u"a/b\\c/";
    FU::NormalisePathInPlace(p);
    EXPECT_EQ(p, u"a\\b\\c\\");
}

TEST(FileUtils, ListsMatchingEntriesDepthFirst)
{
    TestSupport::TempFolder dir;
    dir.Write("a.png", "12");
    dir.Write("b.txt", "123");
    dir.Write("sub/c.png", "1");
    dir.Write("z.png/d.png", "1234");
    const std::u16string base = Engine(dir.Path());
    std::vector<Core::FileListEntry> list;
    uint64_t total = 0;
    ASSERT_TRUE(FU::ListDirectoryWithSize(base, u"*.png", list, total, true));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, base + u"\\a.png");
    EXPECT_EQ(list[0].size, 2u);
    EXPECT_EQ(list[1].path, base + u"\\z.png");
    EXPECT_TRUE(list[1].folder);
    EXPECT_EQ(list[1].size, 0u);
    EXPECT_EQ(list[2].path, base + u"\\z.png\\d.png");
    EXPECT_EQ(total, 6u);

    list.clear();
    ASSERT_TRUE(FU::ListDirectory(base + u"\\", u"*.*", list, true));
    EXPECT_EQ(list.size(), 6u);
    list.clear();
    ASSERT_TRUE(FU::ListDirectory(base, u"*.*", list, false));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(FU::ListDirectory(base + u"\\missing", u"*", list, true));
    EXPECT_EQ(list.size(), 4u);
}

TEST(FileUtils, ListingDoesNotFollowLinkCycles)
{
    TestSupport::TempFolder dir;
    dir.Write("loop/f.txt", "1");
    ASSERT_EQ(::symlink(dir.Path().c_str(), (dir / "loop/back").c_str()), 0);
    std::vector<Core::FileListEntry> list;
    ASSERT_TRUE(FU::ListDirectory(Engine(dir.Path()), u"*", list, true));
    EXPECT_EQ(list.size(), 3u);  // loop, loop\back (not entered), loop\f.txt
}

TEST(FileUtils, CreatesFolderChains)
{
    TestSupport::TempFolder dir;
    EXPECT_TRUE(FU::CreateDirectories(Engine(dir / "x/y/z")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x/y/z"));
    EXPECT_TRUE(FU::CreateDirectories(Engine(dir / "p/q/")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "p/q"));
    EXPECT_TRUE(FU::CreateDirectories(Core::Utf8ToWide(dir / "linux/form")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "linux/form"));
}

TEST(FileUtils, ExistenceAndAge)
{
    TestSupport::TempFolder dir;
    const std::string older = dir.Write("old.txt", "o");
    const std::string newer = dir.Write("new.txt", "n");
    struct timespec early[2] = {{100, 0}, {100, 900000000}}, late[2] = {{100, 0}, {101, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), early, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, newer.c_str(), late, 0), 0);
    EXPECT_TRUE(FU::PathExists(Engine(older)));
    EXPECT_FALSE(FU::PathExists(Engine(dir / "none")));
    EXPECT_TRUE(FU::IsFolderOrMissing(Engine(dir.Path())));
    EXPECT_TRUE(FU::IsFolderOrMissing(Engine(dir / "none")));
    EXPECT_FALSE(FU::IsFolderOrMissing(Engine(older)));
    EXPECT_FALSE(FU::IsNewerOrMissing(Engine(older), Engine(newer)));
    EXPECT_TRUE(FU::IsNewerOrMissing(Engine(newer), Engine(older)));
    EXPECT_TRUE(FU::IsNewerOrMissing(Engine(older), Engine(older)));
    EXPECT_TRUE(FU::IsNewerOrMissing(Engine(dir / "none"), Engine(older)));
    // Whole seconds: 100.9 is not before 100.
    ASSERT_EQ(::utimensat(AT_FDCWD, newer.c_str(), early, 0), 0);
    struct timespec exact[2] = {{100, 0}, {100, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), exact, 0), 0);
    EXPECT_TRUE(FU::IsNewerOrMissing(Engine(older), Engine(newer)));
}

TEST(FileUtils, FullPaths)
{
    std::u16string out = u"unchanged";
    EXPECT_FALSE(FU::GetFullPath(out, u""));
    EXPECT_EQ(out, u"unchanged");
    ASSERT_TRUE(FU::GetFullPath(out, u"C:\\a\\b\\..\\c/./d.txt"));
    EXPECT_EQ(out, u"C:\\a\\c\\d.txt");
    ASSERT_TRUE(FU::GetFullPath(out, u"rel\\x.txt"));
    EXPECT_EQ(out, Core::Utf8ToWide(std::filesystem::current_path().string()) == u"/"
                       ? u"\\rel\\x.txt"
                       : [] {
                             std::u16string cwd = Core::Utf8ToWide(std::filesystem::current_path().string());
                             for (char16_t& c : cwd)
                                 if (c == u'/')
                                     c = u'\\';
                             return cwd + u"\\rel\\x.txt";
                         }());
    EXPECT_FALSE(FU::GetFullPath(out, u"C:\\" + std::u16string(3000, u'a')));
}

TEST(FileUtils, CopyAnswersItsRealResult)
{
    TestSupport::TempFolder dir;
    const std::string source = dir.Write("s.bin", "source");
    const std::string existing = dir.Write("d.bin", "old");
    TestSupport::LogCapture log;
    EXPECT_FALSE(FU::CopyFile(Engine(source), Engine(existing), false));
    EXPECT_EQ(TestSupport::TempFolder::Read(existing), "old");
    EXPECT_TRUE(FU::CopyFile(Engine(source), Engine(existing), true));
    EXPECT_EQ(TestSupport::TempFolder::Read(existing), "source");
    // Missing folders of the destination are created.
    EXPECT_TRUE(FU::CopyFile(Engine(source), Engine(dir / "new/deep/c.bin"), false));
    EXPECT_EQ(TestSupport::TempFolder::Read(dir / "new/deep/c.bin"), "source");
}

TEST(FileUtils, CopyRefusesMissingSourcesAndItself)
{
    TestSupport::TempFolder dir;
    const std::string source = dir.Write("Same.bin", "keep");
    TestSupport::LogCapture log;
    EXPECT_FALSE(FU::CopyFile(Engine(dir / "none.bin"), Engine(dir / "x.bin"), true));
    EXPECT_EQ(log.records.back().message, "CopyFile: source file does not exist: " + Core::WideToNarrow(Engine(dir / "none.bin")));
    EXPECT_EQ(log.records.back().level, 1);
    EXPECT_FALSE(FU::CopyFile(Engine(source), Engine(source), true));
    EXPECT_EQ(log.records.back().message, "invalid param");
    EXPECT_EQ(log.records.back().condition, "false");
    // Another spelling of the same file must not delete it first.
    EXPECT_FALSE(FU::CopyFile(Engine(source), Engine(dir / "SAME.BIN"), true));
    EXPECT_EQ(TestSupport::TempFolder::Read(source), "keep");
}

TEST(FileUtils, DeletesTrees)
{
    TestSupport::TempFolder dir;
    dir.Write("cache/a/b.txt", "1");
    TestSupport::LogCapture log;
    EXPECT_FALSE(FU::DeleteDirectory(u""));
    EXPECT_TRUE(log.records.empty());
    EXPECT_TRUE(FU::DeleteDirectory(Engine(dir / "cache")));
    EXPECT_FALSE(std::filesystem::exists(dir / "cache"));
    EXPECT_FALSE(FU::DeleteDirectory(Engine(dir / "cache")));
    EXPECT_EQ(log.records.back().message, "unable to delete cache directory: " + Core::WideToNarrow(Engine(dir / "cache")));
    EXPECT_EQ(log.records.back().level, 2);
}

TEST(FileUtils, FreeSpace)
{
    EXPECT_GT(FU::GetFreeDriveSpace(u"/tmp"), 0u);
    TestSupport::LogCapture log;
    EXPECT_EQ(FU::GetFreeDriveSpace(u"C:\\no\\such\\volume"), 0u);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().message.rfind("GetFreeDriveSpace() error: ", 0), 0u);
    EXPECT_NE(log.records.back().message.find(", bytes free: 0"), std::string::npos);
}

TEST(FileUtils, NamesAndCharacters)
{
    EXPECT_EQ(FU::ToUtf8(FU::ToWide("caf\xc3\xa9")), "caf\xc3\xa9");
    EXPECT_EQ(FU::ToWide("\xc3\xa9"), u"\u00e9");
    for (char16_t c : std::u16string(u"\\/:*?\"<>|"))
        EXPECT_TRUE(FU::IsInvalidFileNameChar(c)) << char(c);
    for (char16_t c : std::u16string(u"a.-_ %\u00e9"))
        EXPECT_FALSE(FU::IsInvalidFileNameChar(c));
}

} // namespace
