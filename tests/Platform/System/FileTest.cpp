#include "Platform/System/File.h"

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

TEST(File, OpenExistingReadsAndSeeks)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("a.bin", "0123456789");
    Platform::File file;
    ASSERT_TRUE(file.OpenExisting(path, true));
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_TRUE(file.Seek(-2, Platform::File::kEnd));
    EXPECT_EQ(file.Read(buffer, 16), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_FALSE(file.Seek(0, 7));
    EXPECT_FALSE(file.Seek(-100, Platform::File::kBegin));
    EXPECT_EQ(file.GetPosition(), 10u);
    // A read-only file refuses writes.
    EXPECT_EQ(file.Write("x", 1), 0u);
}

TEST(File, PositionedTransfersLeaveThePosition)
{
    TestSupport::TempFolder dir;
    Platform::File file;
    ASSERT_TRUE(file.Create(dir / "b.bin", false));
    EXPECT_EQ(file.WriteAt("abcdef", 6, 4), 6u);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(file.ReadAt(buffer, 8, 6), 4u);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(file.ReadAt(buffer, 8, 100), 0u);
}

TEST(File, CreateTruncatesOrKeeps)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("c.txt", "old content");
    {
        Platform::File keep;
        ASSERT_TRUE(keep.Create(path, false));
        EXPECT_EQ(keep.GetPosition(), 0u);
        EXPECT_EQ(keep.Write("NEW", 3), 3u);
    }
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "NEW content");
    {
        Platform::File replace;
        ASSERT_TRUE(replace.Create(path, true));
        EXPECT_EQ(replace.Write("x", 1), 1u);
    }
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "x");
}

TEST(File, RefusesFoldersAndMissingFiles)
{
    TestSupport::TempFolder dir;
    Platform::File file;
    EXPECT_FALSE(file.OpenExisting(dir.Path(), true));
    EXPECT_FALSE(file.OpenExisting(dir / "missing", true));
    EXPECT_FALSE(file.OpenExisting("", true));
    EXPECT_FALSE(file.Create(dir / "no/such/folder/f", true));
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST(File, OpensEngineFormCaseInsensitively)
{
    TestSupport::TempFolder dir;
    dir.Write("Sub/Vellamorph.script", "<x/>");
    std::string engine = "C:" + dir.Path() + "\\SUB\\vellamorph.SCRIPT";
    for (char& c : engine)
        if (c == '/')
            c = '\\';
    Platform::File file;
    ASSERT_TRUE(file.OpenExisting(engine, true));
    EXPECT_EQ(file.GetSize(), 4u);
}

} // namespace
