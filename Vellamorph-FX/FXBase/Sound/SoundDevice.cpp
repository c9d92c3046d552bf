#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include "Platform/Audio/AudioDevices.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::FXBase {

SoundDevice::~SoundDevice()
{
    if (m_outputOpen)
        Platform::CloseAudioOutput();
}

bool SoundDevice::EnumDevices(Core::Array<SoundDeviceEntry>& list)
{
    if (!Platform::IsAudioAvailable())
        return false;
    VM_MESSAGE << "SoundDevice.EnumDevices";
    // Device 0 is the no-sound output and is not listed.
    Platform::AudioOutputInfo info;
    for (int32_t n = 1; Platform::GetAudioOutputDevice(n, info); ++n) {
        list.PushBack(SoundDeviceEntry{n, info.name});
        VM_MESSAGE << "SoundDevice.FoundDevice: " << info.name;
    }
    return true;
}

bool SoundDevice::EnumAsioDevices(Core::Array<SoundDeviceEntry>& list)
{
    std::vector<std::string> names;
    if (!Platform::GetAsioDevices(names))
        return false;
    for (size_t i = 0; i < names.size(); ++i)
        list.PushBack(SoundDeviceEntry{static_cast<int32_t>(i), names[i]});
    return true;
}

bool SoundDevice::EnumCaptureDevices(std::vector<std::string>& names)
{
    const std::vector<std::string> found = Platform::GetAudioCaptureDevices();
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

bool SoundDevice::Create(int32_t device, uint32_t sampleRate, uint32_t /*flags*/, void* /*window*/,
                         int32_t /*asioDevice*/, int32_t /*captureDevice*/)
{
    VM_MESSAGE << "SoundDevice.Create";
    asioDeviceName.clear();
    captureDeviceName.clear();
    playbackDeviceName.clear();
    asioDevice = 0;
    captureDevice = 0;
    playbackDevice = 0;
    floatOutput = false;

    if (m_outputOpen) {
        Platform::CloseAudioOutput();
        m_outputOpen = false;
    }
    Platform::AudioError error = Platform::AudioError::None;
    if (Platform::OpenAudioOutput(device, sampleRate, error)) {
        m_outputOpen = true;
    } else {
        m_lastError = static_cast<int32_t>(error);
        VM_WARNING << "unable to init soundDevice: " << GetErrorText();
        device = 0;
        m_outputOpen = Platform::OpenAudioOutput(0, 44100, error);
    }

    Platform::AudioOutputInfo info;
    Platform::GetAudioOutputDevice(device, info);
    playbackDeviceName = info.name;
    playbackDevice = device;
    VM_MESSAGE << "Using sound device: " << info.name;

    latency = static_cast<float>(info.latencyMilliseconds) / 1000.0f;
    VM_MESSAGE << "SoundDevice.Latency: " << latency;

    // The null output mixes in floats.
    floatOutput = true;
    activeDevice = device;
    // ASIO input and live capture have no driver layer on this platform yet.
    return true;
}

std::string SoundDevice::GetErrorText() const { return GetErrorText(m_lastError); }

const char* SoundDevice::GetErrorText(int32_t code)
{
    switch (code) {
    case 0: return "No Error";
    case 1: return "Memory";
    case 2: return "File";
    case 3: return "Driver";
    case 4: return "Buffer lost";
    case 5: return "Handle";
    case 6: return "Format";
    case 7: return "Position";
    case 8: return "Initr";
    case 9: return "Start";
    case 14: return "Already";
    case 18: return "NoChan";
    case 19: return "IllType";
    case 20: return "IllParam";
    case 21: return "No3D";
    case 22: return "NoEAX";
    case 23: return "Invalid device";
    case 24: return "NoPlay";
    case 25: return "Freq";
    case 27: return "NotFile";
    case 29: return "NoHW";
    case 31: return "Empty";
    case 32: return "NoNET";
    case 33: return "Create";
    case 34: return "NoFX";
    case 37: return "Not available";
    case 38: return "Decode";
    case 39: return "DX";
    case 40: return "Timeout";
    case 41: return "Fileformat";
    case 42: return "Speaker";
    default: return "Unknown";
    }
}

} // namespace Vellamorph::FXBase
