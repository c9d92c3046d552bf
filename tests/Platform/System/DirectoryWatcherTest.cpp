#include "Platform/System/DirectoryWatcher.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vellamorph::Platform {
namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(DirectoryWatcher, ReportsFilesWrittenInAWatchedFolderOnce)
{
    TestSupport::TempFolder folder;
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.WatchFolder(folder.Path()));
    EXPECT_TRUE(watcher.WatchFolder(folder.Path() + "/"));
    EXPECT_EQ(watcher.GetNumFolders(), 1u);
    EXPECT_TRUE(watcher.ReadChanges().empty());

    Write(folder / "a.png", "1");
    Write(folder / "a.png", "2");
    Write(folder / "b.txt", "3");
    const std::vector<std::string> changes = watcher.ReadChanges();
    EXPECT_EQ(changes, (std::vector<std::string>{folder / "a.png", folder / "b.txt"}));
    EXPECT_TRUE(watcher.ReadChanges().empty());
}

TEST(DirectoryWatcher, EndedWatchesReportNothing)
{
    TestSupport::TempFolder folder;
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.WatchFolder(folder.Path()));
    Write(folder / "queued.txt", "x");
    watcher.RemoveAll();
    Write(folder / "later.txt", "y");
    EXPECT_TRUE(watcher.ReadChanges().empty());
    EXPECT_EQ(watcher.GetNumFolders(), 0u);
}

TEST(DirectoryWatcher, AMissingFolderCannotBeWatched)
{
    TestSupport::TempFolder folder;
    DirectoryWatcher watcher;
    EXPECT_FALSE(watcher.WatchFolder(folder / "missing"));
    EXPECT_FALSE(watcher.WatchFolder(""));
    EXPECT_EQ(watcher.GetNumFolders(), 0u);
}

} // namespace
} // namespace Vellamorph::Platform
