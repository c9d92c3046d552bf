#pragma once
// The bits of a property's flag word. Copies carry bits 0 to 8 (kCopiedFlags).
#include <cstdint>

namespace Vellamorph::FXBase {

enum PropertyFlags : uint32_t {
    kExpanded = 0x1,
    kLocked = 0x10,
    kGroupVisible = 0x20,
    kUserMinMax = 0x40,
    kOutput = 0x80,
    kValueLoaded = 0x100,
    kRecordValues = 0x200,
    kFlag8000 = 0x8000,
    kKeyframesNotSaved = 0x10000,
    kHsvChannels = 0x20000,
    kCopiedFlags = 0x1FF,
};

} // namespace Vellamorph::FXBase
