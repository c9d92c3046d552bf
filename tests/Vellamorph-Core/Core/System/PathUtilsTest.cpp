#include "Vellamorph-Core/Core/System/PathUtils.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

struct SplitCase {
    const char* name;
    const char* path;
    const char* drive;
    const char* directory;
    const char* file;
    const char* extension;
};

class SplitPathTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTable, NarrowAndWideAgree)
{
    const SplitCase& c = GetParam();
    std::string drive, directory, name, extension;
    Core::SplitPath(c.path, drive, directory, name, extension);
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.file);
    EXPECT_EQ(extension, c.extension);

    auto widen = [](const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); };
    std::u16string wd, wdir, wn, we;
    Core::SplitPathW(widen(c.path), wd, wdir, wn, we);
    EXPECT_EQ(wd, widen(c.drive));
    EXPECT_EQ(wdir, widen(c.directory));
    EXPECT_EQ(wn, widen(c.file));
    EXPECT_EQ(we, widen(c.extension));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathTable,
    testing::Values(SplitCase{"Full", "C:\\work\\scene.xml", "C:", "\\work\\", "scene", ".xml"},
                    SplitCase{"TwoDots", "archive.tar.gz", "", "", "archive.tar", ".gz"},
                    SplitCase{"DotFile", ".profile", "", "", "", ".profile"},
                    SplitCase{"DotInDirectory", "dir.d\\file", "", "dir.d\\", "file", ""},
                    SplitCase{"Stream", "C:\\data\\file.txt:extra", "C:", "\\data\\", "file", ".txt:extra"},
                    SplitCase{"ForwardSlashes", "a/b/c.png", "", "a/b/", "c", ".png"},
                    SplitCase{"Unc", "\\\\server\\share\\x", "", "\\\\server\\share\\", "x", ""},
                    SplitCase{"DriveOnly", "D:", "D:", "", "", ""},
                    SplitCase{"TrailingSeparator", "C:\\dir\\", "C:", "\\dir\\", "", ""},
                    SplitCase{"Empty", "", "", "", "", ""}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(PathUtils, SplitStopsAtNul)
{
    std::string d, dir, n, e;
    Core::SplitPath(std::string("a\\b.c\0x.y", 9), d, dir, n, e);
    EXPECT_EQ(n, "b");
    EXPECT_EQ(e, ".c");
}

TEST(PathUtils, SplitToBuffersPassesTheDriveOverWithoutABuffer)
{
    char name[16], extension[16];
    Core::SplitPathToBuffers("C:\\x\\y.zip", nullptr, nullptr, 0, name, sizeof name, extension, sizeof extension);
    EXPECT_STREQ(name, "y");
    EXPECT_STREQ(extension, ".zip");
}

TEST(PathUtils, SplitToBuffersCutsToTheBufferSize)
{
    char drive[3], directory[5], name[64], extension[64];
    Core::SplitPathToBuffers("E:\\long\\folder\\file.bin", drive, directory, sizeof directory, name, sizeof name,
                             extension, sizeof extension);
    EXPECT_STREQ(drive, "E:");
    EXPECT_STREQ(directory, "\\lon");
    EXPECT_STREQ(name, "file");
    char16_t wname[3];
    Core::SplitPathToBuffersW(u"abcdef.g", nullptr, nullptr, 0, wname, 3, nullptr, 0);
    EXPECT_EQ(std::u16string(wname), u"ab");
}

TEST(PathUtils, SinglePartAccessors)
{
    EXPECT_EQ(Core::GetPathDrive("C:\\a\\b.c"), "C:");
    EXPECT_EQ(Core::GetPathDirectory("C:\\a\\b.c"), "\\a\\");
    EXPECT_EQ(Core::GetFileExtension("C:\\a\\b.c"), ".c");
    EXPECT_EQ(Core::GetFileName("C:\\a\\b.c"), "b.c");
    EXPECT_EQ(Core::GetPathDriveW(u"C:\\a\\b.c"), u"C:");
    EXPECT_EQ(Core::GetPathDirectoryW(u"C:\\a\\b.c"), u"\\a\\");
    EXPECT_EQ(Core::GetFileExtensionW(u"C:\\a\\b.c"), u".c");
}

struct JoinCase {
    const char* name;
    const char* drive;
    const char* directory;
    const char* file;
    const char* extension;
    const char* expected;
};

class MakePathTable : public testing::TestWithParam<JoinCase> {};

TEST_P(MakePathTable, Joins)
{
    const JoinCase& c = GetParam();
    std::string result = "old";
    Core::MakePath(result, c.drive, c.directory, c.file, c.extension);
    EXPECT_EQ(result, c.expected);
    char buffer[64];
    Core::MakePathInBuffer(buffer, sizeof buffer, c.drive, c.directory, c.file, c.extension);
    EXPECT_STREQ(buffer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, MakePathTable,
                         testing::Values(JoinCase{"AddsSeparatorAndDot", "", "dir", "a", "txt", "dir\\a.txt"},
                                         JoinCase{"KeepsSlash", "", "dir/", "a", "txt", "dir/a.txt"},
                                         JoinCase{"DriveLetterOnly", "Cxyz", "\\x\\", "a", ".b", "C:\\x\\a.b"},
                                         JoinCase{"NameOnly", "", "", "a", "", "a"},
                                         JoinCase{"AllEmpty", "", "", "", "", ""}),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(PathUtils, MakePathBufferFormsTakeNullPartsAndCut)
{
    char buffer[8];
    Core::MakePathInBuffer(buffer, sizeof buffer, nullptr, "dir", nullptr, "x");
    EXPECT_STREQ(buffer, "dir\\.x");
    Core::MakePathInBuffer(buffer, sizeof buffer, "C", "longer", "name", "ext");
    EXPECT_STREQ(buffer, "C:longe");
    Core::MakePathInBuffer(nullptr, 0, "C", "d", "n", "e");  // no buffer: nothing to do
    char16_t wide[32];
    Core::MakePathInBufferW(wide, 32, u"D", u"\\v", u"f", nullptr);
    EXPECT_EQ(std::u16string(wide), u"D:\\v\\f");
    std::u16string w;
    Core::MakePathW(w, u"", u"a/", u"b", u"c");
    EXPECT_EQ(w, u"a/b.c");
}

TEST(PathUtils, MakeRelativePath)
{
    EXPECT_EQ(Core::MakeRelativePath("C:\\dir\\a.txt"), "dir\\a.txt");
    EXPECT_EQ(Core::MakeRelativePath("\\\\server\\share\\x"), "server\\share\\x");
    EXPECT_EQ(Core::MakeRelativePath("/a/b"), "a/b");
    EXPECT_EQ(Core::MakeRelativePath("rel\\p"), "rel\\p");
    EXPECT_EQ(Core::MakeRelativePathW(u"C:/\\x\u00E9"), u"x\u00E9");
    EXPECT_EQ(Core::MakeRelativePathWToNarrow(u"C:\\d\\\u0141.txt"), "d\\A.txt");
}

} // namespace
