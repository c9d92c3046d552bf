#include "Vellamorph-Core/Core/System/WaveFile.h"

#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace Vellamorph;

namespace {

std::u16string Wide(const std::string& path) { return Core::Utf8ToWide(path); }

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string Chunk(const std::string& id, const std::string& body) { return id + U32(uint32_t(body.size())) + body; }
std::string Riff(const std::string& body) { return "RIFF" + U32(uint32_t(body.size() + 4)) + "WAVE" + body; }
std::string Fmt16(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint16_t align = uint16_t(channels * bits / 8);
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

TEST(WaveFile, SkipsUnknownChunksBetweenFormatAndData)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write(
        "list.wav", Riff(Chunk("fmt ", Fmt16(1, 2, 44100, 16)) + Chunk("LIST", "INFOabcd") + Chunk("data", "12345678")));
    Core::WaveFile wave;
    ASSERT_TRUE(wave.Load(Wide(path)));
    EXPECT_TRUE(wave.IsValid());
    EXPECT_TRUE(wave.IsStereo());
    EXPECT_FALSE(wave.IsMono());
    EXPECT_EQ(wave.GetSampleRate(), 44100u);
    EXPECT_EQ(wave.GetBitsPerSample(), 16u);
    ASSERT_EQ(wave.GetDataSize(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.GetData()), 8), "12345678");
}

TEST(WaveFile, ShortFormatChunkIsPaddedToTwentyBytes)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("f16.wav", Riff(Chunk("fmt ", Fmt16(1, 1, 8000, 8)) + Chunk("data", "ab")));
    Core::WaveFile wave;
    ASSERT_TRUE(wave.Load(Wide(path)));
    EXPECT_TRUE(wave.IsMono());
    ASSERT_EQ(wave.GetFormatBytesSize(), 20u);
    EXPECT_EQ(std::memcmp(wave.GetFormatBytes(), Fmt16(1, 1, 8000, 8).data(), 16), 0);
    EXPECT_EQ(wave.GetFormatBytes()[16], 0);
    EXPECT_EQ(wave.GetFormatBytes()[19], 0);
}

TEST(WaveFile, ExtendedFormatKeepsTheWholeChunk)
{
    TestSupport::TempFolder dir;
    // Tag 34 with 4 extra bytes announced and present.
    const std::string fmt = Fmt16(34, 1, 8000, 4) + U16(4) + U16(0) + "WXYZ";
    const std::string path = dir.Write("ext.wav", Riff(Chunk("fmt ", fmt) + Chunk("data", "q")));
    Core::WaveFile wave;
    ASSERT_TRUE(wave.Load(Wide(path)));
    EXPECT_EQ(wave.GetFormatTag(), 34u);
    ASSERT_EQ(wave.GetFormatBytesSize(), 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.GetFormatBytes()) + 20, 4), "WXYZ");
    EXPECT_EQ(wave.GetDataSize(), 1u);
}

TEST(WaveFile, SavedFileHasTheFixedLayoutAndLoadsBack)
{
    TestSupport::TempFolder dir;
    const std::string path = dir / "out.wav";
    const std::string samples = "0123456789";
    Core::WaveFile writer;
    ASSERT_TRUE(writer.Save(Wide(path), 2, 48000, 16, uint32_t(samples.size()), samples.data()));
    const std::string bytes = TestSupport::TempFolder::Read(path);
    ASSERT_EQ(bytes.size(), samples.size() + 48);  // no pad byte after odd data either
    const std::string expected = "RIFF" + U32(uint32_t(samples.size() + 40)) + "WAVE" + "fmt " + U32(20) + U16(1) +
                                 U16(2) + U32(48000) + U32(192000) + U16(4) + U16(16) + U16(0) + U16(0) + "data" +
                                 U32(uint32_t(samples.size())) + samples;
    EXPECT_EQ(bytes, expected);

    Core::WaveFile reader;
    ASSERT_TRUE(reader.Load(Wide(path)));
    EXPECT_EQ(reader.GetChannels(), 2u);
    EXPECT_EQ(reader.GetSampleRate(), 48000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetDataSize()), samples);
}

TEST(WaveFile, SaveFailsWhereNoFileCanBeMade)
{
    TestSupport::TempFolder dir;
    Core::WaveFile wave;
    EXPECT_FALSE(wave.Save(Wide(dir / "missing/x.wav"), 1, 8000, 8, 1, "a"));
    TestSupport::LogCapture log;
    EXPECT_FALSE(wave.Save(Wide(dir / "y.wav"), 1, 8000, 8, 4, nullptr));
    EXPECT_EQ(log.records.size(), 1u);
}

TEST(WaveFile, MissingFileFails)
{
    Core::WaveFile wave;
    EXPECT_FALSE(wave.Load(u"/no/such/file.wav"));
    EXPECT_FALSE(wave.IsValid());
}

TEST(WaveFile, FindChunkStopsAtKnownIds)
{
    Core::MemStream stream;
    const std::string bytes = Chunk("junk", "xyz!") + Chunk("data", "12");
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0, Core::Stream::kBegin);
    Core::WaveFile wave;
    EXPECT_EQ(wave.FindChunk(stream, stream.GetSize()), 2);
    EXPECT_EQ(stream.GetPosition(), 20u);
    stream.SetPosition(0, Core::Stream::kBegin);
    EXPECT_EQ(wave.FindChunk(stream, 8), -1);  // the end comes before a known chunk
    stream.SetPosition(-4, Core::Stream::kEnd);
    EXPECT_EQ(wave.FindChunk(stream, stream.GetSize()), 0);  // a header cut short
    EXPECT_EQ(Core::WaveFile::FindChunkHandler(Core::WaveFile::kChunkTable, 0x46464952), 0);  // "RIFF"
    EXPECT_EQ(Core::WaveFile::FindChunkHandler(Core::WaveFile::kChunkTable, 0x12345678), -1);
}

// Every corpus file is refused with a line naming the problem.
class WaveCorpus : public testing::TestWithParam<std::string> {};

TEST_P(WaveCorpus, RefusedWithALogLine)
{
    const std::string path = std::string(VM_TEST_DATA_DIR) + "/corpus/wav/" + GetParam() + ".wav";
    TestSupport::LogCapture log;
    Core::WaveFile wave;
    EXPECT_FALSE(wave.Load(Wide(path)));
    EXPECT_FALSE(wave.IsValid());
    EXPECT_TRUE(log.Contains("WaveFile: ")) << log.output;
}

std::vector<std::string> CorpusNames(const std::string& kind)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(VM_TEST_DATA_DIR) + "/corpus/" + kind))
        names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Corpus, WaveCorpus, testing::ValuesIn(CorpusNames("wav")),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
