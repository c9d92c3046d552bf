#pragma once
// The sound device: lists the playback, capture and ASIO devices and opens one playback
// device. It stands on Platform/Audio, which for now has no hardware back end: the device
// opens the null output and plays nothing. A device whose Create failed stays usable as a
// silent device. Main thread only.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDeviceEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class SoundDevice {
public:
    SoundDevice() = default;
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Appends (number, name) for every playback device from 1; false without an audio layer.
    bool EnumDevices(Core::Array<SoundDeviceEntry>& list);
    // Appends (index, name) of the ASIO devices; false when there is no ASIO layer.
    bool EnumAsioDevices(Core::Array<SoundDeviceEntry>& list);
    // Appends the names of the capture endpoints.
    bool EnumCaptureDevices(std::vector<std::string>& names);

    // Opens playback device `device` (0 for none); a device that does not open falls back to
    // the no-sound device 0 at 44100 Hz. The window is not used on this platform.
    bool Create(int32_t device, uint32_t sampleRate, uint32_t flags, void* window, int32_t asioDevice,
                int32_t captureDevice);

    // The text of the last error code; "No Error" when none.
    std::string GetErrorText() const;
    static const char* GetErrorText(int32_t code);

    int32_t playbackDevice = 0;
    int32_t captureDevice = 0;
    int32_t asioDevice = 0;
    std::string playbackDeviceName;
    std::string captureDeviceName;
    std::string asioDeviceName;
    float latency = 0.0f;  // seconds
    int32_t activeDevice = 0;
    bool floatOutput = false;

private:
    int32_t m_lastError = 0;
    bool m_outputOpen = false;
};

} // namespace Vellamorph::FXBase
