#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include "Platform/Audio/AudioDevices.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using TestSupport::LogCapture;

class SoundDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::ClearSimulatedAudioDevices(); }

    std::vector<std::string> Messages(const LogCapture& log)
    {
        std::vector<std::string> out;
        for (const auto& r : log.records)
            out.push_back(std::to_string(r.level) + " " + r.message);
        return out;
    }
};

TEST_F(SoundDeviceTest, EnumeratesPlaybackDevicesFromOne)
{
    Platform::SetSimulatedAudioDevices({"Speakers", "Headphones"}, {}, {});
    SoundDevice device;
    Core::Array<SoundDeviceEntry> list;
    LogCapture log;
    ASSERT_TRUE(device.EnumDevices(list));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].index, 1);
    EXPECT_EQ(list[0].name, "Speakers");
    EXPECT_EQ(list[1].index, 2);
    EXPECT_EQ(list[1].name, "Headphones");
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"0 SoundDevice.EnumDevices", "0 SoundDevice.FoundDevice: Speakers",
                                                        "0 SoundDevice.FoundDevice: Headphones"}));
}

TEST_F(SoundDeviceTest, WithoutHardwareNothingIsListed)
{
    SoundDevice device;
    Core::Array<SoundDeviceEntry> list;
    EXPECT_TRUE(device.EnumDevices(list));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(device.EnumAsioDevices(list));
    std::vector<std::string> capture;
    EXPECT_TRUE(device.EnumCaptureDevices(capture));
    EXPECT_TRUE(capture.empty());
}

TEST_F(SoundDeviceTest, AsioDevicesCountFromZero)
{
    Platform::SetSimulatedAudioDevices({}, {"Line In"}, {"ASIO4ALL", "Focusrite"});
    SoundDevice device;
    Core::Array<SoundDeviceEntry> list;
    ASSERT_TRUE(device.EnumAsioDevices(list));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[1].name, "Focusrite");
    std::vector<std::string> capture;
    device.EnumCaptureDevices(capture);
    EXPECT_EQ(capture, std::vector<std::string>{"Line In"});
}

TEST_F(SoundDeviceTest, CreateOpensTheChosenDevice)
{
    Platform::SetSimulatedAudioDevices({"Speakers", "Headphones"}, {}, {});
    LogCapture log;
    {
        SoundDevice device;
        ASSERT_TRUE(device.Create(2, 44100, 0, nullptr, 0, 0));
        EXPECT_EQ(device.playbackDevice, 2);
        EXPECT_EQ(device.activeDevice, 2);
        EXPECT_EQ(device.playbackDeviceName, "Headphones");
        EXPECT_FLOAT_EQ(device.latency, 0.0f);
        EXPECT_EQ(Platform::GetOpenAudioOutput(), 2);
    }
    EXPECT_EQ(Platform::GetOpenAudioOutput(), -1);  // closed with the device
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"0 SoundDevice.Create", "0 Using sound device: Headphones",
                                                        "0 SoundDevice.Latency: 0"}));
}

TEST_F(SoundDeviceTest, AMissingDeviceFallsBackToNoSound)
{
    LogCapture log;
    SoundDevice device;
    EXPECT_TRUE(device.Create(1, 44100, 0, nullptr, 0, 0));
    EXPECT_EQ(device.playbackDevice, 0);
    EXPECT_EQ(device.activeDevice, 0);
    EXPECT_EQ(device.playbackDeviceName, "No sound");
    EXPECT_EQ(device.GetErrorText(), "Invalid device");
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{"0 SoundDevice.Create", "1 unable to init soundDevice: Invalid device",
                                        "0 Using sound device: No sound", "0 SoundDevice.Latency: 0"}));
}

struct ErrorCase {
    int32_t code;
    const char* text;
};

class ErrorText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorText, NamesTheCode) { EXPECT_STREQ(SoundDevice::GetErrorText(GetParam().code), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, ErrorText,
                         ::testing::Values(ErrorCase{0, "No Error"}, ErrorCase{8, "Initr"}, ErrorCase{14, "Already"},
                                           ErrorCase{23, "Invalid device"}, ErrorCase{42, "Speaker"},
                                           ErrorCase{10, "Unknown"}, ErrorCase{43, "Unknown"},
                                           ErrorCase{-1, "Unknown"}),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             return "Code" + std::to_string(info.index);
                         });

} // namespace
} // namespace Vellamorph::FXBase
