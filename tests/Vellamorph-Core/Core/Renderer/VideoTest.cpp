#include "Vellamorph-Core/Core/Renderer/Video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Vellamorph::Core;

namespace {

// A reader that only picks frames, as the file readers do before they decode.
class TestVideo : public Video {
public:
    explicit TestVideo(int32_t frames) { frameCount = frames; }
    bool ShowFrame(float frame, bool loop) override
    {
        const int32_t index = FrameIndexFor(frame, loop);
        if (index < 0)
            return false;
        currentFrame = index;
        return true;
    }
    void* GetFrameData(int32_t) override { return nullptr; }
    BaseTexture* GetTexture() override { return nullptr; }
    BaseTexture* GetPreviousTexture() override { return nullptr; }
};

TEST(Video, StartsWithoutAFrame)
{
    TestVideo video(0);
    EXPECT_EQ(video.width, 0);
    EXPECT_EQ(video.height, 0);
    EXPECT_EQ(video.currentFrame, -1);
    EXPECT_EQ(video.frameRate, 0.0f);
    EXPECT_EQ(video.frameRange.scale, 100);
    EXPECT_FALSE(video.ShowFrame(3.0f, true));
    EXPECT_EQ(video.currentFrame, -1);
}

struct FrameCase {
    const char* name;
    int32_t frames;
    float frame;
    bool loop;
    int32_t expected;
};

class FrameIndexTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameIndexTest, PicksTheFrame)
{
    TestVideo video(GetParam().frames);
    ASSERT_TRUE(video.ShowFrame(GetParam().frame, GetParam().loop));
    EXPECT_EQ(video.currentFrame, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameIndexTest,
    ::testing::Values(FrameCase{"LoopWraps", 10, 12.7f, true, 2}, FrameCase{"ClampsAtTheEnd", 10, 12.7f, false, 9},
                      FrameCase{"Inside", 10, 4.2f, false, 4}, FrameCase{"NegativeClamps", 10, -3.0f, false, 0},
                      FrameCase{"NegativeLoops", 10, -3.0f, true, 7}, FrameCase{"HugeClamps", 10, 1e20f, false, 9},
                      FrameCase{"HugeLoops", 10, 1e9f, true, 0},
                      FrameCase{"NotANumber", 10, std::numeric_limits<float>::quiet_NaN(), true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
