#include "Platform/Audio/AudioDevices.h"

namespace Vellamorph::Platform {

namespace {

constexpr const char* kNullOutputName = "No sound";

struct Simulation {
    bool active = false;
    bool unavailable = false;
    std::vector<std::string> playback;
    std::vector<std::string> capture;
    std::vector<std::string> asio;
};

Simulation g_simulation;
int32_t g_openOutput = -1;

} // namespace

bool IsAudioAvailable() { return !g_simulation.unavailable; }

bool GetAudioOutputDevice(int32_t number, AudioOutputInfo& out)
{
    if (number < 0 || g_simulation.unavailable)
        return false;
    if (number == 0) {
        out.name = kNullOutputName;
        out.latencyMilliseconds = 0;
        return true;
    }
    const auto index = static_cast<size_t>(number - 1);
    if (!g_simulation.active || index >= g_simulation.playback.size())
        return false;
    out.name = g_simulation.playback[index];
    out.latencyMilliseconds = 0;
    return true;
}

std::vector<std::string> GetAudioCaptureDevices()
{
    return g_simulation.active ? g_simulation.capture : std::vector<std::string>();
}

bool GetAsioDevices(std::vector<std::string>& out)
{
    // ASIO is a Windows driver model; only a test simulation offers one.
    if (!g_simulation.active || g_simulation.unavailable)
        return false;
    out.insert(out.end(), g_simulation.asio.begin(), g_simulation.asio.end());
    return true;
}

bool OpenAudioOutput(int32_t number, uint32_t sampleRate, AudioError& error)
{
    AudioOutputInfo info;
    if (g_openOutput >= 0) {
        error = AudioError::Already;
        return false;
    }
    if (sampleRate == 0) {
        error = AudioError::Init;
        return false;
    }
    if (!GetAudioOutputDevice(number, info)) {
        error = AudioError::InvalidDevice;
        return false;
    }
    g_openOutput = number;
    error = AudioError::None;
    return true;
}

void CloseAudioOutput() { g_openOutput = -1; }

int32_t GetOpenAudioOutput() { return g_openOutput; }

void SetSimulatedAudioDevices(const std::vector<std::string>& playback, const std::vector<std::string>& capture,
                              const std::vector<std::string>& asio)
{
    g_simulation.active = true;
    g_simulation.playback = playback;
    g_simulation.capture = capture;
    g_simulation.asio = asio;
}

void ClearSimulatedAudioDevices() { g_simulation = Simulation(); }

void SetSimulatedAudioUnavailable() { g_simulation.unavailable = true; }

} // namespace Vellamorph::Platform
