#include "Platform/System/FileSystem.h"

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vellamorph;

namespace {

struct WildcardCase {
    const char* name;
    const char* file;
    const char* pattern;
    bool match;
};

class Wildcard : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, Matches)
{
    EXPECT_EQ(Platform::MatchWildcard(GetParam().file, GetParam().pattern), GetParam().match);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Wildcard,
                         testing::Values(WildcardCase{"StarDotStarTakesNoDot", "README", "*.*", true},
                                         WildcardCase{"Extension", "a.png", "*.png", true},
                                         WildcardCase{"ExtensionCase", "A.PNG", "*.png", true},
                                         WildcardCase{"OtherExtension", "a.jpg", "*.png", false},
                                         WildcardCase{"Question", "shot_1.png", "shot_?.png", true},
                                         WildcardCase{"QuestionNeedsOne", "shot_.png", "shot_?.png", false},
                                         WildcardCase{"StarInside", "take_01_final.exr", "take*final*", true},
                                         WildcardCase{"Backtrack", "aab", "*ab", true},
                                         WildcardCase{"Exact", "x", "x", true},
                                         WildcardCase{"Longer", "xy", "x", false}),
                         [](const testing::TestParamInfo<WildcardCase>& info) { return std::string(info.param.name); });

TEST(FileSystem, ListsSortedWithSizesAndFolders)
{
    TestSupport::TempFolder dir;
    dir.Write("b.png", "12345");
    dir.Write("A.png", "1");
    dir.Write("c.txt", "");
    dir.Write("sub.png/inner.txt", "x");
    std::vector<Platform::DirectoryEntry> entries;
    ASSERT_TRUE(Platform::ListFolder(dir.Path(), "*.png", entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.png");
    EXPECT_EQ(entries[0].size, 1u);
    EXPECT_EQ(entries[1].name, "b.png");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_EQ(entries[2].name, "sub.png");
    EXPECT_TRUE(entries[2].folder);
    EXPECT_EQ(entries[2].size, 0u);
    EXPECT_FALSE(Platform::ListFolder(dir / "missing", "*", entries));
    EXPECT_EQ(entries.size(), 3u);
}

TEST(FileSystem, QueriesExistenceKindSizeAndTime)
{
    TestSupport::TempFolder dir;
    const std::string file = dir.Write("f.bin", "abc");
    EXPECT_TRUE(Platform::PathExists(file));
    EXPECT_TRUE(Platform::IsRegularFile(file));
    EXPECT_FALSE(Platform::IsFolder(file));
    EXPECT_TRUE(Platform::IsFolder(dir.Path()));
    EXPECT_FALSE(Platform::PathExists(dir / "none"));
    uint64_t size = 0;
    ASSERT_TRUE(Platform::GetFileSize(file, size));
    EXPECT_EQ(size, 3u);
    struct timespec times[2] = {{1000, 0}, {1234567890, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    int64_t seconds = 0;
    ASSERT_TRUE(Platform::GetModificationTime(file, seconds));
    EXPECT_EQ(seconds, 1234567890);
    EXPECT_FALSE(Platform::GetModificationTime(dir / "none", seconds));
}

TEST(FileSystem, CreatesAndDeletes)
{
    TestSupport::TempFolder dir;
    EXPECT_TRUE(Platform::CreateFolder(dir / "x"));
    EXPECT_FALSE(Platform::CreateFolder(dir / "x"));
    EXPECT_FALSE(Platform::CreateFolder(dir / "y/z"));
    dir.Write("x/deep/f.txt", "1");
    EXPECT_FALSE(Platform::DeleteFile(dir / "x"));
    EXPECT_TRUE(Platform::DeleteFile(dir / "x/deep/f.txt"));
    EXPECT_FALSE(Platform::DeleteFile(dir / "x/deep/f.txt"));
    dir.Write("x/deep/g.txt", "1");
    EXPECT_TRUE(Platform::DeleteTree(dir / "x"));
    EXPECT_FALSE(Platform::PathExists(dir / "x"));
    EXPECT_FALSE(Platform::DeleteTree(dir / "x"));
}

TEST(FileSystem, DeleteTreeRemovesLinksWithoutFollowing)
{
    TestSupport::TempFolder dir;
    const std::string kept = dir.Write("outside/keep.txt", "keep");
    dir.Write("tree/a.txt", "a");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/link").c_str()), 0);
    std::vector<Platform::DirectoryEntry> entries;
    ASSERT_TRUE(Platform::ListFolder(dir / "tree", "*", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].link);
    EXPECT_TRUE(entries[1].link);
    EXPECT_TRUE(entries[1].folder);
    EXPECT_TRUE(Platform::DeleteTree(dir / "tree"));
    EXPECT_EQ(TestSupport::TempFolder::Read(kept), "keep");
}

TEST(FileSystem, DeleteTreeRefusesNamesThatAreNotATree)
{
    EXPECT_FALSE(Platform::DeleteTree(""));
    EXPECT_FALSE(Platform::DeleteTree("C:"));
    EXPECT_FALSE(Platform::DeleteTree("C:\\"));
    EXPECT_FALSE(Platform::DeleteTree("."));
    EXPECT_FALSE(Platform::DeleteTree(".."));
    EXPECT_FALSE(Platform::DeleteTree("../.."));
}

TEST(FileSystem, CopyAnswersTheRealResult)
{
    TestSupport::TempFolder dir;
    const std::string source = dir.Write("s.bin", "source");
    const std::string existing = dir.Write("d.bin", "old");
    EXPECT_FALSE(Platform::CopyFile(source, existing, true));
    EXPECT_EQ(TestSupport::TempFolder::Read(existing), "old");
    EXPECT_TRUE(Platform::CopyFile(source, existing, false));
    EXPECT_EQ(TestSupport::TempFolder::Read(existing), "source");
    EXPECT_TRUE(Platform::CopyFile(source, dir / "new.bin", true));
    EXPECT_EQ(TestSupport::TempFolder::Read(dir / "new.bin"), "source");
    EXPECT_FALSE(Platform::CopyFile(dir / "missing", dir / "m.bin", false));
    EXPECT_FALSE(Platform::CopyFile(source, dir / "no/folder/x.bin", false));
    // No temporary copies are left behind.
    std::vector<Platform::DirectoryEntry> entries;
    Platform::ListFolder(dir.Path(), "*", entries);
    EXPECT_EQ(entries.size(), 3u);
}

TEST(FileSystem, FreeSpaceAndFolders)
{
    uint64_t bytes = 0;
    int error = -1;
    EXPECT_TRUE(Platform::GetFreeSpace("/tmp", bytes, error));
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(Platform::GetFreeSpace("/no/such/volume/path", bytes, error));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(Platform::GetTempFolder().empty());
    EXPECT_NE(Platform::GetTempFolder().back(), '/');
}

} // namespace
