#include "Vellamorph-Core/Core/System/SoundSpectrum.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Vellamorph;
using Core::SoundSpectrum;

namespace {

std::u16string Engine(const std::string& linuxPath)
{
    std::string s = "C:" + linuxPath;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return Core::Utf8ToWide(s);
}

std::vector<float> Ramp(size_t n, float scale)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::sin(float(i) * 0.37f) * scale + float(i % 7) * 0.01f;
    return v;
}

std::vector<float> Bands(const float* block)
{
    std::vector<float> bands(SoundSpectrum::kBandCount);
    SoundSpectrum::AnalyseBlock(bands.data(), block);
    return bands;
}

std::vector<float> FrameOf(const SoundSpectrum& s, int channel, int frame)
{
    const float* f = s.channels[channel].frames + size_t(frame) * SoundSpectrum::kBandCount;
    return std::vector<float>(f, f + SoundSpectrum::kBandCount);
}

struct FrameCountCase {
    const char* name;
    int channels;
    size_t samplesPerChannel;
    int expectedFrames;
};

class SpectrumFrameCount : public ::testing::TestWithParam<FrameCountCase> {};

TEST_P(SpectrumFrameCount, OneFramePerBlockIncludingAPartialOne)
{
    const auto& c = GetParam();
    const std::vector<float> samples = Ramp(c.samplesPerChannel * size_t(c.channels), 1.0f);
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(samples.data(), samples.size() * 4, c.channels, 48000));
    EXPECT_EQ(s.channelCount, std::min(c.channels, 2));
    EXPECT_EQ(s.sampleRate, 48000);
    for (int ch = 0; ch < s.channelCount; ++ch)
        EXPECT_EQ(s.channels[ch].frameCount, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(SoundSpectrum, SpectrumFrameCount,
                         ::testing::Values(FrameCountCase{"Mono4096", 1, 4096, 2},
                                           FrameCountCase{"Mono4097", 1, 4097, 3},
                                           FrameCountCase{"Stereo3000", 2, 3000, 2},
                                           FrameCountCase{"FiveChannelsKeepTwo", 5, 2049, 2},
                                           FrameCountCase{"Empty", 1, 0, 0}),
                         [](const ::testing::TestParamInfo<FrameCountCase>& info) { return std::string(info.param.name); });

TEST(SoundSpectrum, LastFrameIsItsSamplesThenZeros)
{
    const std::vector<float> samples = Ramp(4097, 0.5f);
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(samples.data(), samples.size() * 4, 1, 44100));
    ASSERT_EQ(s.channels[0].frameCount, 3);
    std::vector<float> block(2048, 0.0f);
    block[0] = samples[4096];
    EXPECT_EQ(FrameOf(s, 0, 2), Bands(block.data()));
    EXPECT_EQ(FrameOf(s, 0, 1), Bands(samples.data() + 2048));
}

TEST(SoundSpectrum, StereoChannelsAreDeinterleaved)
{
    std::vector<float> left = Ramp(3000, 1.0f), right = Ramp(3000, -0.25f);
    std::vector<float> interleaved;
    for (size_t i = 0; i < 3000; ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(interleaved.data(), interleaved.size() * 4, 2, 44100));
    std::vector<float> block(2048, 0.0f);
    std::copy(left.begin() + 2048, left.end(), block.begin());  // 952 samples, 1,096 zeros
    EXPECT_EQ(FrameOf(s, 0, 1), Bands(block.data()));
    std::copy(right.begin() + 2048, right.end(), block.begin());
    EXPECT_EQ(FrameOf(s, 1, 1), Bands(block.data()));
    EXPECT_EQ(FrameOf(s, 1, 0), Bands(right.data()));
}

TEST(SoundSpectrum, OneKilohertzSineLandsInBandTwo)
{
    std::vector<float> block(2048);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::sin(2.0f * float(M_PI) * 1000.0f * float(i) / 44100.0f);
    const std::vector<float> bands = Bands(block.data());
    for (int b = 0; b < SoundSpectrum::kBandCount; ++b) {
        if (b != 2) {
            EXPECT_LT(bands[size_t(b)], bands[2]) << "band " << b;
        }
    }
    EXPECT_GT(bands[2], 0.4f);
}

TEST(SoundSpectrum, BinZeroIsLeftOut)
{
    std::vector<float> dc(2048, 1.0f);
    for (float level : Bands(dc.data()))
        EXPECT_NEAR(level, 0.0f, 1e-5f);
}

TEST(SoundSpectrum, NoChannelsAnalyseNothing)
{
    const std::vector<float> samples = Ramp(100, 1.0f);
    SoundSpectrum s;
    EXPECT_FALSE(s.Analyse(samples.data(), 400, 0, 22050));
    EXPECT_EQ(s.channelCount, 0);
    EXPECT_EQ(s.sampleRate, 22050);
}

struct TempoCase {
    const char* name;
    std::vector<int32_t> frames;
    int32_t sampleRate;
    double expected;
};

class SpectrumTempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(SpectrumTempo, EstimatedFromDistinctBeatIntervals)
{
    const auto& c = GetParam();
    SoundSpectrum s;
    s.sampleRate = c.sampleRate;
    for (int32_t f : c.frames)
        s.AddBeat(f);
    s.SortBeats();
    EXPECT_DOUBLE_EQ(s.tempo, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SoundSpectrum, SpectrumTempo,
    ::testing::Values(TempoCase{"TwentyOneFramesDoubledOnce", {1, 22, 43}, 44100, 123.046875},
                      TempoCase{"TenFramesApart", {0, 10, 20}, 44100, 129.19921875},
                      TempoCase{"FiveFramesApartIsTooFast", {0, 5}, 44100, 0.0},
                      TempoCase{"UnsortedBeatsAreSortedFirst", {43, 1, 22}, 44100, 123.046875},
                      TempoCase{"MeanOfTwoIntervals", {0, 21, 31}, 44100, (123.046875 + 129.19921875) / 2},
                      TempoCase{"EightfoldStillCounts", {0, 84}, 44100, 123.046875},
                      TempoCase{"SixteenfoldIsSkipped", {0, 200}, 44100, 0.0},
                      TempoCase{"SameFrameTwiceGivesNoTempo", {7, 7}, 44100, 0.0},
                      TempoCase{"ZeroSampleRateGivesNoTempo", {1, 22}, 0, 0.0}),
    [](const ::testing::TestParamInfo<TempoCase>& info) { return std::string(info.param.name); });

TEST(SoundSpectrum, SortingOneBeatKeepsTheTempo)
{
    SoundSpectrum s;
    s.tempo = 77.0;
    s.AddBeat(4);
    s.SortBeats();
    EXPECT_EQ(s.tempo, 77.0);
}

TEST(SoundSpectrum, SortingEmptiesTheSecondList)
{
    SoundSpectrum s;
    s.secondList.PushBack({3, 0});
    s.AddBeat(20);
    s.AddBeat(10);
    s.SortBeats();
    EXPECT_EQ(s.secondList.Count(), 0u);
    EXPECT_EQ(s.beats[0].frame, 10);
    EXPECT_EQ(s.beats[1].frame, 20);
}

TEST(SoundSpectrum, BeatsAreAddedAtTimesAndRemovedByIndex)
{
    SoundSpectrum s;
    EXPECT_EQ(s.AddBeatAtTime(100), 0);  // 1 s at 44,100 Hz: block 21, frame 22
    EXPECT_EQ(s.beats[0].frame, 22);
    EXPECT_EQ(s.beats[0].reserved, 0);
    EXPECT_EQ(s.AddBeatAtTime(0), 1);
    EXPECT_EQ(s.beats[1].frame, 1);
    s.RemoveBeat(5);
    s.RemoveBeat(-1);
    EXPECT_EQ(s.beats.Count(), 2u);
    s.RemoveBeat(0);
    ASSERT_EQ(s.beats.Count(), 1u);
    EXPECT_EQ(s.beats[0].frame, 1);
}

TEST(SoundSpectrum, TimeAndFrameConversionsUse64Bits)
{
    SoundSpectrum s;
    EXPECT_EQ(s.TimeToFrame(100), 22);
    EXPECT_EQ(s.FrameToTime(22), 97);
    EXPECT_EQ(s.FrameToTime(1), 0);
    // 27 hours: t x rate overflows 32 bits.
    EXPECT_EQ(s.TimeToFrame(10000000), 2153321);
    EXPECT_EQ(s.FrameToTime(2153321), 9999998);
    s.sampleRate = 0;
    EXPECT_EQ(s.FrameToTime(5), 0);
}

TEST(SoundSpectrum, BandLevelReadsTheFrameAfterTheBlockOfTheTime)
{
    SoundSpectrum s;
    const std::vector<float> samples = Ramp(2048 * 3, 1.0f);
    ASSERT_TRUE(s.Analyse(samples.data(), samples.size() * 4, 1, 44100));
    // t = 0 is frame 1: the second block.
    EXPECT_EQ(s.GetBandLevel(0, 5, 0), FrameOf(s, 0, 1)[5]);
    EXPECT_EQ(s.GetBandLevel(0, 63, 5), FrameOf(s, 0, 2)[63]);
    EXPECT_EQ(s.GetBandLevel(0, 64, 0), 0.0f);
    EXPECT_EQ(s.GetBandLevel(0, -1, 0), 0.0f);
    EXPECT_EQ(s.GetBandLevel(1, 5, 0), 0.0f);
    EXPECT_EQ(s.GetBandLevel(0, 5, 100000), 0.0f);
    EXPECT_EQ(s.GetBandLevel(0, 5, -100000), 0.0f);
}

TEST(SoundSpectrum, AllocateSamplesGivesAZeroedBuffer)
{
    SoundSpectrum s;
    ASSERT_TRUE(s.AllocateSamples(2, 1000));
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.length, 1000);
    EXPECT_EQ(s.step, 1);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(s.sampleBuffer[i], 0);
    TestSupport::LogCapture log;
    EXPECT_FALSE(s.AllocateSamples(3, 10));
    EXPECT_FALSE(s.AllocateSamples(1, -1));
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(log.records.size(), 2u);
}

class SpectrumFiles : public ::testing::Test {
protected:
    std::string WriteSpectrum(const std::string& name, int32_t version, int32_t channels, int32_t rate,
                              int32_t frames, size_t levelBytes)
    {
        std::string bytes(20, '\0');
        const int32_t header[5] = {version, channels, rate, 2048, frames};
        std::memcpy(bytes.data(), header, 20);
        bytes.append(levelBytes, '\x01');
        return folder.Write(name, bytes);
    }

    TestSupport::TempFolder folder;
};

TEST_F(SpectrumFiles, SaveThenLoadRestoresEverything)
{
    const std::vector<float> stereo = Ramp(2 * 5000, 1.0f);
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(stereo.data(), stereo.size() * 4, 2, 22050));
    const std::string path = folder / "song.spectrum";
    ASSERT_TRUE(s.Save(Engine(path)));
    EXPECT_EQ(TestSupport::TempFolder::Read(path).size(), 20u + 2 * 3 * 256);

    SoundSpectrum back;
    ASSERT_TRUE(back.Load(Engine(path)));
    EXPECT_EQ(back.channelCount, 2);
    EXPECT_EQ(back.sampleRate, 22050);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(back.channels[c].frameCount, 3);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(FrameOf(back, c, f), FrameOf(s, c, f));
    }
}

TEST_F(SpectrumFiles, ChannelsAreWrittenWithTheFirstChannelsFrameCount)
{
    const std::vector<float> stereo = Ramp(2 * 5000, 1.0f);
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(stereo.data(), stereo.size() * 4, 2, 44100));
    const std::vector<float> firstOfSecond = FrameOf(s, 1, 0);
    s.channels[1].frameCount = 1;  // shorter than channel 0: padded with silence
    const std::string path = folder / "short.spectrum";
    ASSERT_TRUE(s.Save(Engine(path)));
    SoundSpectrum back;
    ASSERT_TRUE(back.Load(Engine(path)));
    ASSERT_EQ(back.channels[1].frameCount, 3);
    EXPECT_EQ(FrameOf(back, 1, 0), firstOfSecond);
    EXPECT_EQ(FrameOf(back, 1, 2), std::vector<float>(64, 0.0f));

    s.channels[1].frameCount = 3;
    s.channels[0].frameCount = 2;  // longer than channel 0: cut
    ASSERT_TRUE(s.Save(Engine(path)));
    ASSERT_TRUE(back.Load(Engine(path)));
    EXPECT_EQ(back.channels[1].frameCount, 2);
    EXPECT_EQ(FrameOf(back, 1, 1), FrameOf(s, 1, 1));
}

TEST_F(SpectrumFiles, HeaderOnlyFileLoadsEmpty)
{
    SoundSpectrum s;
    ASSERT_TRUE(s.Load(Engine(WriteSpectrum("empty.spectrum", 2, 1, 8000, 0, 0))));
    EXPECT_EQ(s.channelCount, 1);
    EXPECT_EQ(s.sampleRate, 8000);
    EXPECT_EQ(s.channels[0].frameCount, 0);
}

struct BadFile {
    const char* name;
    int32_t version;
    int32_t channels;
    int32_t frames;
    size_t levelBytes;
    const char* message;
};

class SpectrumBadFiles : public SpectrumFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SpectrumBadFiles, AreRefusedAndChangeNothing)
{
    const BadFile& c = GetParam();
    const std::vector<float> mono = Ramp(3000, 1.0f);
    SoundSpectrum s;
    ASSERT_TRUE(s.Analyse(mono.data(), mono.size() * 4, 1, 11025));
    const std::vector<float> before = FrameOf(s, 0, 1);

    const std::string path = WriteSpectrum("bad.spectrum", c.version, c.channels, 44100, c.frames, c.levelBytes);
    TestSupport::LogCapture log;
    EXPECT_FALSE(s.Load(Engine(path)));
    EXPECT_TRUE(log.Contains(c.message)) << log.output;
    EXPECT_EQ(s.channelCount, 1);
    EXPECT_EQ(s.sampleRate, 11025);
    EXPECT_EQ(s.channels[0].frameCount, 2);
    EXPECT_EQ(FrameOf(s, 0, 1), before);
}

INSTANTIATE_TEST_SUITE_P(
    SoundSpectrum, SpectrumBadFiles,
    ::testing::Values(BadFile{"VersionOne", 1, 1, 1, 256, "SoundSpectrum.Load: unsupported version 1"},
                      BadFile{"ThreeChannels", 2, 3, 1, 768, "SoundSpectrum.Load: invalid channel count 3"},
                      BadFile{"NegativeChannels", 2, -1, 1, 256, "SoundSpectrum.Load: invalid channel count -1"},
                      BadFile{"NegativeFrames", 2, 1, -4, 256, "SoundSpectrum.Load: invalid frame count -4"},
                      BadFile{"TruncatedFrames", 2, 2, 3, 5 * 256 + 255, "its header needs 1556"},
                      BadFile{"HostileFrameCount", 2, 2, 0x7FFFFFFF, 512, "its header needs 1099511627284"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SpectrumFiles, ShortHeaderOrMissingFileFails)
{
    TestSupport::LogCapture log;
    SoundSpectrum s;
    EXPECT_FALSE(s.Load(Engine(folder.Write("tiny.spectrum", std::string(19, '\x02')))));
    EXPECT_TRUE(log.Contains("SoundSpectrum.Load: file too short for its header"));
    EXPECT_FALSE(s.Load(Engine(folder / "missing.spectrum")));
    EXPECT_FALSE(s.Save(Engine(folder / "no/such/folder/x.spectrum")));
}

} // namespace
