#pragma once
// The numbers of one Key element, read from its attributes in document order (a repeated
// attribute overwrites what the earlier one set, as setting the key directly would). Reading
// needs nothing of the loader's state, so a scanner thread can do it ahead of the loader.
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::FXBase {

struct KeyAttributes {
    enum Field : uint16_t {
        kTime = 1u << 0,
        kValue = 1u << 1,
        kInterp = 1u << 2,
        kTangents = 1u << 3,
        kTcb = 1u << 4,
        kBezier = 1u << 5,
        kSmooth = 1u << 6,
        kStan = 1u << 7,
    };

    uint16_t fields = 0;
    uint8_t valueCount = 0;  // the most values any value attribute gave
    bool stan = false;
    int32_t time = 0;
    int32_t interp = 0;
    float smooth = 0.0f;
    float tangents[2] = {};
    float tcb[3] = {};
    float bezier[4] = {};
    // Last, so a copy may stop after the values given (see UsedBytes).
    float value[Core::kMaxNumKeyframeChannels] = {};

    // The bytes from the start up to the last value given: all that is read of a key.
    size_t UsedBytes() const { return offsetof(KeyAttributes, value) + valueCount * sizeof(float); }
};

void ReadKeyAttributes(int32_t count, const char** attributes, KeyAttributes& out);

} // namespace Vellamorph::FXBase
