#include "Vellamorph-Core/Core/System/ArtnetRecording.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Vellamorph;
using Core::ArtnetRecording;

namespace {

std::u16string Engine(const std::string& linuxPath)
{
    std::string s = "C:" + linuxPath;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return Core::Utf8ToWide(s);
}

// Builds recording files: a universe count, then frames of time, flags and blocks.
class RecordingBytes {
public:
    explicit RecordingBytes(uint32_t universes) : m_universes(universes) { Append(&universes, 4); }

    // present[u] != 0 adds a block filled with fill + u.
    RecordingBytes& Frame(double time, const std::vector<uint8_t>& present, uint8_t fill)
    {
        Append(&time, 8);
        for (uint32_t u = 0; u < m_universes; ++u)
            bytes.push_back(u < present.size() ? present[u] : 0);
        for (uint32_t u = 0; u < m_universes; ++u)
            if (u < present.size() && present[u])
                bytes.append(512, char(fill + u));
        return *this;
    }

    std::string bytes;

private:
    void Append(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
    uint32_t m_universes;
};

class ArtnetRecordingTest : public ::testing::Test {
protected:
    bool Load(const std::string& bytes) { return recording.LoadFromFile(Engine(folder.Write("rec.artnet", bytes))); }

    // Offset of a pointer inside the file bytes.
    ptrdiff_t At(const uint8_t* p) const { return p - recording.fileData; }

    TestSupport::TempFolder folder;
    ArtnetRecording recording;
};

TEST(ArtnetRecording, StartsEmpty)
{
    ArtnetRecording r;
    EXPECT_EQ(r.universeCount, 0u);
    EXPECT_EQ(r.frames.data, nullptr);
    EXPECT_EQ(r.frames.count, 0u);
    EXPECT_EQ(r.frames.capacity, 0u);
    EXPECT_FALSE(r.frames.borrowed);
    EXPECT_EQ(r.fileData, nullptr);
}

TEST_F(ArtnetRecordingTest, UniversesCarryOverFromEarlierFrames)
{
    RecordingBytes file(2);
    file.Frame(0.0, {1, 0}, 10).Frame(0.04, {0, 1}, 20).Frame(0.08, {0, 0}, 30);
    ASSERT_TRUE(Load(file.bytes));
    EXPECT_EQ(recording.universeCount, 2u);
    ASSERT_EQ(recording.frames.count, 3u);

    const auto& f0 = recording.frames[0];
    EXPECT_EQ(f0.time, 0.0);
    EXPECT_EQ(At(f0.presentFlags), 12);
    EXPECT_EQ(At(f0.universeData), 14);
    EXPECT_EQ(f0.universes[0], f0.universeData);
    EXPECT_EQ(f0.universes[1], nullptr);
    EXPECT_EQ(f0.universes[0][511], 10);

    const auto& f1 = recording.frames[1];
    EXPECT_EQ(f1.time, 0.04);
    EXPECT_EQ(f1.universes[0], f0.universes[0]);
    EXPECT_EQ(f1.universes[1], f1.universeData);
    EXPECT_EQ(f1.universes[1][0], 21);

    const auto& f2 = recording.frames[2];
    EXPECT_EQ(f2.universes[0], f0.universes[0]);
    EXPECT_EQ(f2.universes[1], f1.universes[1]);
    for (int u = 2; u < 64; ++u)
        EXPECT_EQ(f2.universes[u], nullptr);
}

TEST_F(ArtnetRecordingTest, UniverseSeenOnlyFirstKeepsThatBlock)
{
    RecordingBytes file(4);
    file.Frame(0.0, {0, 0, 0, 1}, 1);
    for (int i = 1; i < 20; ++i)
        file.Frame(i * 0.1, {1, 0, 0, 0}, uint8_t(i));
    ASSERT_TRUE(Load(file.bytes));
    ASSERT_EQ(recording.frames.count, 20u);
    EXPECT_EQ(recording.frames.capacity, 32u);
    const uint8_t* first = recording.frames[0].universes[3];
    ASSERT_NE(first, nullptr);
    for (uint32_t i = 1; i < 20; ++i) {
        EXPECT_EQ(recording.frames[i].universes[3], first);
        EXPECT_EQ(recording.frames[i].universes[1], nullptr);
        EXPECT_EQ(recording.frames[i].universes[0][0], uint8_t(i));
    }
}

TEST_F(ArtnetRecordingTest, UniversesFrom64OnAreSteppedOver)
{
    std::vector<uint8_t> present(66, 0);
    present[63] = present[64] = present[65] = 1;
    RecordingBytes file(66);
    file.Frame(1.5, present, 0).Frame(2.5, {1}, 100);
    ASSERT_TRUE(Load(file.bytes));
    // The second frame starts after all three blocks of the first.
    ASSERT_EQ(recording.frames.count, 2u);
    const auto& f = recording.frames[0];
    EXPECT_EQ(f.universes[63], f.universeData);
    EXPECT_EQ(f.universes[63][0], 63);
    const auto& g = recording.frames[1];
    EXPECT_EQ(At(g.presentFlags), 4 + 8 + 66 + 3 * 512 + 8);
    EXPECT_EQ(g.time, 2.5);
    EXPECT_EQ(g.universes[0][0], 100);
    EXPECT_EQ(g.universes[63], f.universes[63]);
}

TEST_F(ArtnetRecordingTest, HeaderOnlyFileHoldsNoFrames)
{
    ASSERT_TRUE(Load(RecordingBytes(3).bytes));
    EXPECT_EQ(recording.universeCount, 3u);
    EXPECT_EQ(recording.frames.count, 0u);
    EXPECT_NE(recording.fileData, nullptr);
}

struct CutCase {
    const char* name;
    size_t cut;  // bytes removed from the end of a two-frame file
    uint32_t expectedFrames;
};

class ArtnetRecordingCut : public ArtnetRecordingTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ArtnetRecordingCut, AFrameTheFileEndsInsideIsLeftOut)
{
    RecordingBytes file(2);
    file.Frame(0.0, {1, 1}, 5).Frame(1.0, {1, 1}, 6);
    std::string bytes = file.bytes;
    bytes.resize(bytes.size() - GetParam().cut);
    TestSupport::LogCapture log;
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(recording.frames.count, GetParam().expectedFrames);
    EXPECT_EQ(log.Contains("hold no whole frame and are left out"), GetParam().cut != 0);
    for (uint32_t i = 0; i < recording.frames.count; ++i)
        for (const uint8_t* u : recording.frames[i].universes) {
            if (u) {
                EXPECT_LE(At(u) + 512, ptrdiff_t(bytes.size()));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(ArtnetRecording, ArtnetRecordingCut,
                         ::testing::Values(CutCase{"Whole", 0, 2}, CutCase{"OneByteOfTheLastBlock", 1, 1},
                                           CutCase{"WholeLastBlock", 512, 1}, CutCase{"IntoTheFlags", 1025, 1},
                                           CutCase{"IntoTheTime", 1030, 1}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(ArtnetRecordingTest, HostileUniverseCountYieldsNoFrames)
{
    std::string bytes(4, '\xFF');
    bytes.append(64, '\x01');
    TestSupport::LogCapture log;
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(recording.universeCount, 0xFFFFFFFFu);
    EXPECT_EQ(recording.frames.count, 0u);
    EXPECT_TRUE(log.Contains("the last 64 bytes hold no whole frame and are left out"));
}

TEST_F(ArtnetRecordingTest, FileTooShortForItsCountFails)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(Load(std::string(3, '\x01')));
    EXPECT_TRUE(log.Contains("ArtnetRecording.LoadFromFile: file too short for its universe count (3 bytes)"));
    EXPECT_EQ(recording.fileData, nullptr);
    EXPECT_EQ(recording.frames.count, 0u);
}

TEST_F(ArtnetRecordingTest, MissingFileLeavesTheStoreEmpty)
{
    EXPECT_FALSE(recording.LoadFromFile(Engine(folder / "none.artnet")));
    EXPECT_EQ(recording.fileData, nullptr);
    EXPECT_EQ(recording.frames.count, 0u);
    EXPECT_EQ(recording.universeCount, 0u);
}

TEST(ArtnetRecording, BorrowedFrameTableIsNotFreed)
{
    static Core::ArtnetRecordingFrame table[2];
    table[0].time = 4.0;
    {
        ArtnetRecording r;
        r.frames.Borrow(table, 2);
        r.fileData = static_cast<uint8_t*>(std::malloc(16));
    }
    EXPECT_EQ(table[0].time, 4.0);
}

} // namespace
