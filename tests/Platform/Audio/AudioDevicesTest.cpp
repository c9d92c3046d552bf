#include "Platform/Audio/AudioDevices.h"

#include <gtest/gtest.h>

namespace Vellamorph::Platform {
namespace {

class AudioDevices : public ::testing::Test {
protected:
    void TearDown() override
    {
        CloseAudioOutput();
        ClearSimulatedAudioDevices();
    }
};

TEST_F(AudioDevices, WithoutHardwareOnlyTheNullOutputExists)
{
    AudioOutputInfo info;
    ASSERT_TRUE(GetAudioOutputDevice(0, info));
    EXPECT_EQ(info.name, "No sound");
    EXPECT_EQ(info.latencyMilliseconds, 0);
    EXPECT_FALSE(GetAudioOutputDevice(1, info));
    EXPECT_FALSE(GetAudioOutputDevice(-1, info));
    EXPECT_TRUE(GetAudioCaptureDevices().empty());
    std::vector<std::string> asio;
    EXPECT_FALSE(GetAsioDevices(asio));
}

TEST_F(AudioDevices, OutputsOpenOneAtATime)
{
    AudioError error = AudioError::None;
    EXPECT_EQ(GetOpenAudioOutput(), -1);
    EXPECT_FALSE(OpenAudioOutput(1, 44100, error));
    EXPECT_EQ(error, AudioError::InvalidDevice);
    EXPECT_FALSE(OpenAudioOutput(0, 0, error));
    EXPECT_EQ(error, AudioError::Init);
    ASSERT_TRUE(OpenAudioOutput(0, 44100, error));
    EXPECT_EQ(error, AudioError::None);
    EXPECT_EQ(GetOpenAudioOutput(), 0);
    EXPECT_FALSE(OpenAudioOutput(0, 44100, error));
    EXPECT_EQ(error, AudioError::Already);
    CloseAudioOutput();
    EXPECT_EQ(GetOpenAudioOutput(), -1);
}

TEST_F(AudioDevices, SimulatedDevicesAreListedAndOpen)
{
    SetSimulatedAudioDevices({"Speakers", "HDMI"}, {"Microphone"}, {});
    AudioOutputInfo info;
    ASSERT_TRUE(GetAudioOutputDevice(2, info));
    EXPECT_EQ(info.name, "HDMI");
    EXPECT_FALSE(GetAudioOutputDevice(3, info));
    EXPECT_EQ(GetAudioCaptureDevices(), std::vector<std::string>{"Microphone"});
    std::vector<std::string> asio;
    EXPECT_TRUE(GetAsioDevices(asio));  // an ASIO layer without drivers
    EXPECT_TRUE(asio.empty());
    AudioError error = AudioError::None;
    EXPECT_TRUE(OpenAudioOutput(2, 48000, error));
    EXPECT_EQ(GetOpenAudioOutput(), 2);
}

} // namespace
} // namespace Vellamorph::Platform
