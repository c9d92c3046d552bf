#pragma once
// A movie source: the video readers decode frames into the back of two textures and swap
// them. FrameIndexFor is the frame choice every reader shares.
#include "Vellamorph-Core/Core/Renderer/VideoFrameRange.h"

#include <cstdint>

namespace Vellamorph::Core {

class BaseTexture;

class Video {
public:
    virtual ~Video() = default;
    virtual bool ShowFrame(float frame, bool loop) = 0;
    // The decoded picture where the reader keeps one, else null.
    virtual void* GetFrameData(int32_t frame) = 0;
    virtual BaseTexture* GetTexture() = 0;
    virtual BaseTexture* GetPreviousTexture() = 0;

    // The frame to show for a requested one: modulo the frame count when looping, else
    // clamped to the frames there are; -1 when the movie has none.
    int32_t FrameIndexFor(float frame, bool loop) const;

    int32_t frameCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t currentFrame = -1;
    float frameRate = 0.0f;
    VideoFrameRange frameRange;
};

} // namespace Vellamorph::Core
