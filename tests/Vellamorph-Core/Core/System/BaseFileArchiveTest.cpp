#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

#include "Vellamorph-Core/Core/System/MemStream.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

class TestArchive : public Core::BaseFileArchive {
public:
    bool OpenFile(Core::Stream*& stream, std::u16string& path, const std::u16string& name) override
    {
        if (name != u"a.txt")
            return false;
        stream = new Core::MemStream;
        path = name;
        return true;
    }
    bool ReleaseFile(Core::Stream** slot, const std::u16string&) override { return DeleteStreamInSlot(slot); }
    void ListFiles(std::vector<Core::FileListEntry>& list, const std::u16string&) override
    {
        list.push_back({u"a.txt", 3, false});
    }
    bool AddFile(const std::u16string&, const std::u16string&) override { return false; }
    bool WriteFile(const void*, uint64_t, const std::u16string&) override { return false; }
};

TEST(BaseFileArchive, ReleaseEmptiesTheSlot)
{
    TestArchive archive;
    Core::Stream* stream = nullptr;
    std::u16string path;
    EXPECT_FALSE(archive.ReleaseFile(&stream, path));
    EXPECT_FALSE(archive.ReleaseFile(nullptr, path));
    ASSERT_TRUE(archive.OpenFile(stream, path, u"a.txt"));
    EXPECT_EQ(path, u"a.txt");
    EXPECT_TRUE(archive.ReleaseFile(&stream, path));
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(archive.OpenFile(stream, path, u"missing"));
}

TEST(BaseFileArchive, CurrentArchiveIsSwappedAndRestored)
{
    TestArchive outer, inner;
    Core::FileArchive = &outer;
    {
        Core::ScopedFileArchive disk(nullptr);
        EXPECT_EQ(Core::FileArchive, nullptr);
        {
            Core::ScopedFileArchive other(&inner);
            EXPECT_EQ(Core::FileArchive, &inner);
        }
        EXPECT_EQ(Core::FileArchive, nullptr);
    }
    EXPECT_EQ(Core::FileArchive, &outer);
    Core::FileArchive = nullptr;
}

} // namespace
