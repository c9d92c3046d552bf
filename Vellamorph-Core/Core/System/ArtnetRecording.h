#pragma once
// A recorded Art-Net stream held in memory for playback: the whole recording file and a
// table of its frames, which point into the file bytes. The store owns both; the bytes
// live exactly as long as the frames. A store whose load failed is not kept by its owner.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/ArtnetRecordingFrame.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class ArtnetRecording {
public:
    ArtnetRecording() = default;
    ~ArtnetRecording();
    ArtnetRecording(const ArtnetRecording&) = delete;
    ArtnetRecording& operator=(const ArtnetRecording&) = delete;

    // Reads a recording file whole and indexes its frames; a frame cut off by the end of
    // the file is left out. False when the file cannot be opened or read, or is too short
    // to hold its universe count.
    bool LoadFromFile(const std::u16string& path);

    uint32_t universeCount = 0;
    Array<ArtnetRecordingFrame> frames;
    uint8_t* fileData = nullptr;  // malloc'ed

private:
    void Release();
};

} // namespace Vellamorph::Core
