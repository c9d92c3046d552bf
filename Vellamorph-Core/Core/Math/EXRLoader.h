#pragma once
// Reads an EXR from a Core stream into up to four planes of one pixel type (top row first,
// owned), then hands them out as single channels or interleaved RGBA. Failures, OpenEXR's
// exceptions included, are logged and answer false.
#include "Vellamorph-Core/Core/System/SmallStringArray.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::Core {

class Stream;

class EXRLoader {
public:
    enum PixelType : int32_t { kUInt = 0, kHalf = 1, kFloat = 2 };

    EXRLoader() = default;
    ~EXRLoader() { Clear(); }
    EXRLoader(const EXRLoader&) = delete;
    EXRLoader& operator=(const EXRLoader&) = delete;

    // Frees the planes and empties the lists.
    void Clear();
    bool Load(Stream& stream);
    // indices: red, green, blue, alpha channel or -1; the number found is returned.
    int FindRGBAChannels(int indices[4], int32_t& pixelType) const;
    // Copies one channel's samples (bytesPerSample 1, 2 or 4, at most the plane's own) to
    // destination + x * step, rows at rowStride (0: step * width).
    bool CopyChannel(void* destination, uint32_t channel, uint32_t bytesPerSample, uint32_t step,
                     uint32_t rowStride) const;
    // Four samples per pixel, R, G, B, A; a missing alpha is 1.0. rowStride 0: packed rows.
    void CopyRGBA(void* destination, uint32_t rowStride) const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channelCount = 0;
    std::vector<int32_t> pixelTypes;
    SmallStringArray channelNames;
    std::vector<uint8_t*> planes;
};

} // namespace Vellamorph::Core
