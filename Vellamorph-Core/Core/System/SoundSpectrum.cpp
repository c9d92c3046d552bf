#include "Vellamorph-Core/Core/System/SoundSpectrum.h"

#include "Vellamorph-Core/Core/System/FFT.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vellamorph::Core {

namespace {
constexpr int64_t kTimeFrameScale = int64_t(SoundSpectrum::kSamplesPerFrame) * 100;

// Reads size bytes in the pieces a file stream accepts; true when all arrived.
bool ReadFully(Stream& stream, void* buffer, uint64_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const uint64_t got = stream.Read(out, std::min<uint64_t>(size, 0x40000000ull));
        if (got == 0)
            return false;
        out += got;
        size -= got;
    }
    return true;
}

bool WriteFully(Stream& stream, const void* data, uint64_t size)
{
    auto* in = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const uint64_t put = stream.Write(in, std::min<uint64_t>(size, 0x40000000ull));
        if (put == 0)
            return false;
        in += put;
        size -= put;
    }
    return true;
}

float* AllocateFrames(int64_t frameCount)
{
    if (frameCount <= 0)
        return nullptr;
    return static_cast<float*>(std::calloc(size_t(frameCount), SoundSpectrum::kFrameBytes));
}
} // namespace

SoundSpectrum::~SoundSpectrum()
{
    std::free(sampleBuffer);
    FreeFrames();
}

void SoundSpectrum::FreeFrames()
{
    for (Channel& channel : channels) {
        std::free(channel.frames);
        channel.frames = nullptr;
        channel.frameCount = 0;
    }
}

bool SoundSpectrum::AllocateSamples(int32_t channelsWanted, int32_t lengthWanted)
{
    if (channelsWanted < 0 || channelsWanted > kMaxChannels || lengthWanted < 0) {
        VM_WARNING << "SoundSpectrum.AllocateSamples: invalid size " << channelsWanted << " x " << lengthWanted;
        return false;
    }
    const size_t count = size_t(channelsWanted) * size_t(lengthWanted);
    int16_t* buffer = static_cast<int16_t*>(std::calloc(count ? count : 1, sizeof(int16_t)));
    if (buffer == nullptr) {
        VM_WARNING << "SoundSpectrum.AllocateSamples: out of memory";
        return false;
    }
    std::free(sampleBuffer);
    sampleBuffer = buffer;
    channelCount = channelsWanted;
    length = lengthWanted;
    step = 1;
    return true;
}

void SoundSpectrum::AnalyseBlock(float* bands, const float* samples)
{
    float re[kSamplesPerFrame];
    float im[kSamplesPerFrame] = {};
    std::memcpy(re, samples, sizeof(re));
    FFT::TransformSplit(1, 11, re, im);
    std::fill(bands, bands + kBandCount, 0.0f);
    for (int k = 1; k < kSamplesPerFrame / 2; ++k)
        bands[k / 16] += std::sqrt(re[k] * re[k] + im[k] * im[k]);
}

bool SoundSpectrum::Analyse(const float* samples, uint64_t byteCount, int32_t channelsIn, int32_t rate)
{
    FreeFrames();
    sampleRate = rate;
    channelCount = std::clamp(channelsIn, 0, kMaxChannels);
    if (channelCount == 0)
        return false;
    if (samples == nullptr && byteCount > 0) {
        VM_WARNING << "SoundSpectrum.Analyse: no samples";
        channelCount = 0;
        return false;
    }

    const uint64_t stride = uint64_t(channelsIn);
    const uint64_t perChannel = byteCount / 4 / stride;
    const uint64_t frameCount = (perChannel + kSamplesPerFrame - 1) / kSamplesPerFrame;
    if (frameCount > uint64_t(std::numeric_limits<int32_t>::max())) {
        VM_WARNING << "SoundSpectrum.Analyse: too many frames (" << frameCount << ")";
        channelCount = 0;
        return false;
    }

    float block[kSamplesPerFrame];
    for (int32_t c = 0; c < channelCount; ++c) {
        Channel& channel = channels[c];
        channel.frames = AllocateFrames(int64_t(frameCount));
        if (frameCount > 0 && channel.frames == nullptr) {
            VM_WARNING << "SoundSpectrum.Analyse: out of memory for " << frameCount << " frames";
            FreeFrames();
            channelCount = 0;
            return false;
        }
        channel.frameCount = int32_t(frameCount);
        for (uint64_t f = 0; f < frameCount; ++f) {
            const uint64_t first = f * kSamplesPerFrame;
            const uint64_t available = std::min<uint64_t>(kSamplesPerFrame, perChannel - first);
            for (uint64_t i = 0; i < available; ++i)
                block[i] = samples[(first + i) * stride + uint64_t(c)];
            std::fill(block + available, block + kSamplesPerFrame, 0.0f);
            AnalyseBlock(channel.frames + f * kBandCount, block);
        }
    }
    return true;
}

bool SoundSpectrum::Save(const std::u16string& path) const
{
    FileStream file;
    if (!file.Create(path, true, false))
        return false;
    const int32_t frameCount = channelCount > 0 ? channels[0].frameCount : 0;
    const int32_t header[5] = {kFileVersion, channelCount, sampleRate, kSamplesPerFrame, frameCount};
    bool ok = WriteFully(file, header, sizeof(header));
    // A channel shorter than channel 0 is padded with silent frames and a longer one cut,
    // so that the file holds exactly what its header promises.
    static const float silence[kBandCount] = {};
    for (int32_t c = 0; ok && c < std::min(channelCount, int32_t(kMaxChannels)); ++c) {
        const Channel& channel = channels[c];
        const int32_t kept = std::min(channel.frameCount, frameCount);
        if (kept > 0)
            ok = WriteFully(file, channel.frames, uint64_t(kept) * kFrameBytes);
        for (int32_t f = kept; ok && f < frameCount; ++f)
            ok = WriteFully(file, silence, kFrameBytes);
    }
    file.Close();
    if (!ok)
        VM_WARNING << "SoundSpectrum.Save: writing failed";
    return ok;
}

bool SoundSpectrum::Load(const std::u16string& path)
{
    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;

    const uint64_t fileSize = file.GetSize();
    int32_t header[5] = {};
    if (fileSize < kHeaderSize || !ReadFully(file, header, sizeof(header))) {
        VM_WARNING << "SoundSpectrum.Load: file too short for its header";
        return false;
    }
    const int32_t version = header[0];
    const int32_t fileChannels = header[1];
    const int32_t frameCount = header[4];
    if (version != kFileVersion) {
        VM_WARNING << "SoundSpectrum.Load: unsupported version " << version;
        return false;
    }
    if (fileChannels < 0 || fileChannels > kMaxChannels) {
        VM_WARNING << "SoundSpectrum.Load: invalid channel count " << fileChannels;
        return false;
    }
    if (frameCount < 0) {
        VM_WARNING << "SoundSpectrum.Load: invalid frame count " << frameCount;
        return false;
    }
    const uint64_t needed = kHeaderSize + uint64_t(fileChannels) * uint64_t(frameCount) * kFrameBytes;
    if (needed > fileSize) {
        VM_WARNING << "SoundSpectrum.Load: file holds " << fileSize << " bytes, its header needs " << needed;
        return false;
    }

    Channel loaded[kMaxChannels];
    bool ok = true;
    for (int32_t c = 0; ok && c < fileChannels; ++c) {
        loaded[c].frames = AllocateFrames(frameCount);
        loaded[c].frameCount = frameCount;
        ok = frameCount == 0 ||
             (loaded[c].frames != nullptr && ReadFully(file, loaded[c].frames, uint64_t(frameCount) * kFrameBytes));
    }
    if (!ok) {
        VM_WARNING << "SoundSpectrum.Load: reading the frames failed";
        for (Channel& channel : loaded)
            std::free(channel.frames);
        return false;
    }

    FreeFrames();
    for (int32_t c = 0; c < kMaxChannels; ++c)
        channels[c] = loaded[c];
    channelCount = fileChannels;
    sampleRate = header[2];
    return true;
}

int64_t SoundSpectrum::TimeToFrame(int64_t t) const
{
    return t * sampleRate / kTimeFrameScale + 1;
}

int64_t SoundSpectrum::FrameToTime(int64_t frame) const
{
    if (sampleRate == 0)
        return 0;
    return (frame * kTimeFrameScale - kTimeFrameScale) / sampleRate;
}

float SoundSpectrum::GetBandLevel(int32_t channel, int32_t band, int64_t t) const
{
    if (band < 0 || band >= kBandCount || channel < 0 || channel >= std::min(channelCount, int32_t(kMaxChannels)))
        return 0.0f;
    const Channel& data = channels[channel];
    const int64_t frame = TimeToFrame(t);
    if (frame < 0 || frame >= data.frameCount || data.frames == nullptr)
        return 0.0f;
    return data.frames[frame * kBandCount + band];
}

int32_t SoundSpectrum::AddBeatAtTime(int64_t t)
{
    const int64_t frame = std::clamp<int64_t>(TimeToFrame(t), std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    AddBeat(int32_t(frame));
    return int32_t(beats.count) - 1;
}

void SoundSpectrum::AddBeat(int32_t frame)
{
    beats.PushBack(Beat{frame, 0});
}

void SoundSpectrum::RemoveBeat(int32_t index)
{
    if (index < 0 || uint32_t(index) >= beats.count)
        return;
    std::copy(beats.data + index + 1, beats.data + beats.count, beats.data + index);
    --beats.count;
}

void SoundSpectrum::SortBeats()
{
    if (beats.count < 2)
        return;
    std::stable_sort(beats.begin(), beats.end(), [](const Beat& a, const Beat& b) { return a.frame < b.frame; });
    EstimateTempo();
    secondList.Clear();
}

void SoundSpectrum::EstimateTempo()
{
    tempo = 0.0;
    if (beats.count < 2)
        return;

    Array<int64_t> intervals;
    for (uint32_t j = 1; j < beats.count; ++j) {
        const int64_t d = int64_t(beats[j].frame) - int64_t(beats[j - 1].frame);
        if (std::find(intervals.begin(), intervals.end(), d) == intervals.end())
            intervals.PushBack(d);
    }

    double sum = 0.0;
    int counted = 0;
    for (int64_t d : intervals) {
        const double perBeat = double(sampleRate) * 60.0;
        const double blocks = double(d) * kSamplesPerFrame;
        double bpm = perBeat / blocks;
        int multiplier = 1;
        // Bounded by the multiplier, so a rate of 0 or a negative interval cannot loop.
        while (bpm < 90.0 && multiplier <= 8) {
            multiplier *= 2;
            bpm = multiplier * perBeat / blocks;
        }
        if (multiplier > 8)
            continue;
        if (bpm < 200.0) {
            sum += bpm;
            ++counted;
        }
    }
    if (counted > 0)
        tempo = sum / counted;
}

} // namespace Vellamorph::Core
