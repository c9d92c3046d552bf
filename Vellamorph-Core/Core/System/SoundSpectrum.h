#pragma once
// The precomputed spectrum of a whole sound: per channel (at most two) one frame of 64
// band levels per 2,048 samples, plus beat positions and the tempo estimated from them.
// Times count 100 per second; frame f stands for the block that starts at sample
// (f - 1) * 2,048. Sample and frame arithmetic is 64-bit. Saved as a small binary file
// (20-byte header, then 64 float32 levels per frame, channel after channel).
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class SoundSpectrum {
public:
    static constexpr int kBandCount = 64;
    static constexpr int kSamplesPerFrame = 2048;
    static constexpr int kMaxChannels = 2;
    static constexpr int32_t kFileVersion = 2;
    static constexpr uint64_t kHeaderSize = 20;
    static constexpr uint64_t kFrameBytes = kBandCount * sizeof(float);

    struct Channel {
        float* frames = nullptr;  // frameCount x 64 levels, owned
        int32_t frameCount = 0;
    };
    struct Beat {
        int32_t frame = 0;
        int32_t reserved = 0;
    };

    SoundSpectrum() = default;
    ~SoundSpectrum();
    SoundSpectrum(const SoundSpectrum&) = delete;
    SoundSpectrum& operator=(const SoundSpectrum&) = delete;

    // A zeroed buffer of channels x length 16-bit samples. False for more than two
    // channels or a negative size.
    bool AllocateSamples(int32_t channels, int32_t length);
    // Analyses interleaved float samples; a sound of more than two channels keeps its
    // first two. False (and an empty spectrum) when there is nothing to analyse or the
    // frames cannot be held.
    bool Analyse(const float* samples, uint64_t byteCount, int32_t channels, int32_t sampleRate);
    // Every channel is written with channel 0's frame count, as the file states it.
    bool Save(const std::u16string& path) const;
    // Replaces the spectrum only when the whole file is valid.
    bool Load(const std::u16string& path);
    float GetBandLevel(int32_t channel, int32_t band, int64_t t) const;
    int32_t AddBeatAtTime(int64_t t);
    void AddBeat(int32_t frame);
    void RemoveBeat(int32_t index);
    void SortBeats();
    void EstimateTempo();
    void ClearSecondList() { secondList.Clear(); }
    int64_t FrameToTime(int64_t frame) const;
    int64_t TimeToFrame(int64_t t) const;

    // 64 band levels of one block of 2,048 samples.
    static void AnalyseBlock(float* bands, const float* samples);

    Channel channels[kMaxChannels];
    int32_t channelCount = 0;
    int32_t sampleRate = 44100;
    int16_t* sampleBuffer = nullptr;
    int32_t length = 0;
    int32_t step = 0;
    float unusedScaleA = 1.0f;
    float unusedScaleB = 1.0f;
    double tempo = 0.0;
    Array<Beat> beats;
    Array<Beat> secondList;

private:
    void FreeFrames();
};

} // namespace Vellamorph::Core
