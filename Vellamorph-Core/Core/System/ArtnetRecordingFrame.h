#pragma once
// One frame of an Art-Net recording: its time and pointers into the recording's file
// bytes. universes[u] points at universe u's 512 channel bytes as of this frame (this
// frame's block, or the latest earlier one), null until the universe first appears.
#include <cstdint>

namespace Vellamorph::Core {

struct ArtnetRecordingFrame {
    static constexpr int kMaxUniverses = 64;
    static constexpr int kUniverseBytes = 512;

    double time = 0.0;
    const uint8_t* presentFlags = nullptr;
    const uint8_t* universeData = nullptr;
    const uint8_t* universes[kMaxUniverses] = {};
};

} // namespace Vellamorph::Core
