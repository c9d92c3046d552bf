#pragma once
// The audio hardware as the sound device sees it. This build has no audio back end yet: no
// playback, capture or ASIO hardware is listed and the only output that opens is the null
// output, device 0, which accepts sound and plays nothing. Tests may pin simulated device
// lists; a simulated playback device then opens like the null output under its own name.
// Main thread only; nothing is locked.
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Platform {

// Error codes as the sound device reports them.
enum class AudioError : int32_t { None = 0, Init = 8, Already = 14, InvalidDevice = 23 };

struct AudioOutputInfo {
    std::string name;
    int32_t latencyMilliseconds = 0;
};

// Whether the audio layer works at all (always, unless a test pins it off).
bool IsAudioAvailable();
// Playback device n (0 the null output, 1 and up hardware); false past the last one.
bool GetAudioOutputDevice(int32_t number, AudioOutputInfo& out);
// The names of the capture endpoints.
std::vector<std::string> GetAudioCaptureDevices();
// False when no ASIO driver layer exists (always, unless simulated); otherwise the names.
bool GetAsioDevices(std::vector<std::string>& out);

// Opens output on a playback device at a sample rate; one output at a time.
bool OpenAudioOutput(int32_t number, uint32_t sampleRate, AudioError& error);
void CloseAudioOutput();
// The open device's number, -1 when none is open.
int32_t GetOpenAudioOutput();

// Test pins: the lists the functions above answer (an empty ASIO list still counts as an
// ASIO layer). ClearSimulatedAudioDevices goes back to the machine's own (none).
void SetSimulatedAudioDevices(const std::vector<std::string>& playback, const std::vector<std::string>& capture,
                              const std::vector<std::string>& asio);
void ClearSimulatedAudioDevices();
// Test pin: the audio layer reports itself unavailable until ClearSimulatedAudioDevices.
void SetSimulatedAudioUnavailable();

} // namespace Vellamorph::Platform
