#include "Platform/System/FilePath.h"

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

// The engine form of a Linux path, as a project would write it.
std::string EngineForm(const std::string& linuxPath)
{
    std::string s = "C:" + linuxPath;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

struct TextCase {
    const char* name;
    const char* engine;
    const char* linux;
};

class FilePathText : public testing::TestWithParam<TextCase> {};

TEST_P(FilePathText, ConvertsAsText) { EXPECT_EQ(Platform::ToLinuxPathText(GetParam().engine), GetParam().linux); }

INSTANTIATE_TEST_SUITE_P(
    Paths, FilePathText,
    testing::Values(TextCase{"DriveDropped", "C:\\x\\data\\tex.png", "/x/data/tex.png"},
                    TextCase{"LowerDrive", "d:\\a", "/a"},
                    TextCase{"LinuxUnchanged", "/tmp/a/b.txt", "/tmp/a/b.txt"},
                    TextCase{"Relative", "data\\tex.png", "data/tex.png"},
                    TextCase{"DriveRelative", "C:data\\x", "data/x"},
                    TextCase{"LongPathPrefix", "\\\\?\\C:\\long\\name", "/long/name"},
                    TextCase{"DoubledSeparators", "C:\\a\\\\b//c", "/a/b/c"},
                    TextCase{"DotDotResolved", "C:\\a\\file.txt\\..\\b.txt", "/a/b.txt"},
                    TextCase{"DotDotAboveRoot", "C:\\..\\..\\x", "/x"},
                    TextCase{"LeadingDotDotKept", "..\\x\\..\\y", "../y"},
                    TextCase{"DotsDropped", "C:\\a\\.\\b\\.", "/a/b"},
                    TextCase{"TrailingSeparator", "C:\\a\\b\\", "/a/b"},
                    TextCase{"DriveOnly", "C:", "."},
                    TextCase{"Root", "C:\\", "/"},
                    TextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(FilePath, MissingNameFoundCaseInsensitively)
{
    TestSupport::TempFolder dir;
    dir.Write("Data/Tex.PNG", "x");
    EXPECT_EQ(Platform::ToLinuxPath(EngineForm(dir.Path()) + "\\data\\tex.png"), dir / "Data/Tex.PNG");
    EXPECT_EQ(Platform::ToLinuxPath(EngineForm(dir.Path()) + "\\DATA\\TEX.png"), dir / "Data/Tex.PNG");
}

TEST(FilePath, ExactNameWinsOverFoldedOne)
{
    TestSupport::TempFolder dir;
    dir.Write("a.txt", "lower");
    dir.Write("A.txt", "upper");
    EXPECT_EQ(Platform::ToLinuxPath(dir / "A.txt"), dir / "A.txt");
    EXPECT_EQ(Platform::ToLinuxPath(dir / "a.txt"), dir / "a.txt");
    // Neither spelling exact: the first in byte order is chosen, every time.
    EXPECT_EQ(Platform::ToLinuxPath(dir / "a.TXT"), dir / "A.txt");
}

TEST(FilePath, MissingTailKeptForCreation)
{
    TestSupport::TempFolder dir;
    dir.Write("Out/keep.txt", "x");
    EXPECT_EQ(Platform::ToLinuxPath(EngineForm(dir.Path()) + "\\out\\New\\f.bin"), dir / "Out/New/f.bin");
}

TEST(FilePath, FoldsAsciiOnly)
{
    EXPECT_TRUE(Platform::EqualsNoCaseAscii("Vellamorph.SCRIPT", "vellamorph.script"));
    EXPECT_FALSE(Platform::EqualsNoCaseAscii("\xc3\x89", "\xc3\xa9"));  // É and é stay distinct
    EXPECT_FALSE(Platform::EqualsNoCaseAscii("ab", "abc"));
}

} // namespace

namespace {

TEST(FilePath, AbsoluteEnginePaths)
{
    EXPECT_TRUE(Platform::IsAbsoluteEnginePath("C:\\x"));
    EXPECT_TRUE(Platform::IsAbsoluteEnginePath("c:/x"));
    EXPECT_TRUE(Platform::IsAbsoluteEnginePath("\\x"));
    EXPECT_TRUE(Platform::IsAbsoluteEnginePath("/tmp/x"));
    EXPECT_TRUE(Platform::IsAbsoluteEnginePath("\\\\server\\share"));
    EXPECT_FALSE(Platform::IsAbsoluteEnginePath("C:x"));
    EXPECT_FALSE(Platform::IsAbsoluteEnginePath("C:"));
    EXPECT_FALSE(Platform::IsAbsoluteEnginePath("data\\x"));
    EXPECT_FALSE(Platform::IsAbsoluteEnginePath(""));
}

} // namespace
