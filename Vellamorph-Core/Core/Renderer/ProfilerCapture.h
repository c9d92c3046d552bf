#pragma once
// The GPU profiling samples of one frame with its two counters. The GPU timer fills it,
// the player copies it from the device for the network editor.
#include "Vellamorph-Core/Core/Renderer/ProfilerSample.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

class ProfilerCapture {
public:
    virtual ~ProfilerCapture() = default;

    // Forgets the samples; the storage is kept.
    void Clear() { samples.Clear(); }
    // Appends a sample without parent; answers its index.
    int32_t AddSample(const std::string& name, double gpuStart, double gpuDuration, double cpuStart,
                      double cpuDuration, const void* owner, const std::vector<std::string>& tags);
    int32_t AddSampleRecord(const ProfilerSample& sample);
    void CopyFrom(const ProfilerCapture& other);
    // Sums the durations of the owner's samples that are not nested in another sample of
    // the same owner; answers how many were added.
    int32_t SumForOwner(double& gpuTotal, double& cpuTotal, const void* owner) const;

    Array<ProfilerSample> samples;
    int32_t frameNumber = 0;
    int32_t secondCounter = 0;
};

} // namespace Vellamorph::Core
