#pragma once
// One entry of a device list: the device number (a playback device counts from 1, an ASIO
// device from 0) and its name.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

struct SoundDeviceEntry {
    int32_t index = 0;
    std::string name;
};

} // namespace Vellamorph::FXBase
