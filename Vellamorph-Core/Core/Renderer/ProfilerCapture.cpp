#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"

namespace Vellamorph::Core {

int32_t ProfilerCapture::AddSample(const std::string& name, double gpuStart, double gpuDuration, double cpuStart,
                                   double cpuDuration, const void* owner, const std::vector<std::string>& tags)
{
    ProfilerSample sample;
    sample.name = name;
    sample.owner = owner;
    sample.gpuStart = gpuStart;
    sample.gpuDuration = gpuDuration;
    sample.cpuStart = cpuStart;
    sample.cpuDuration = cpuDuration;
    sample.parent = -1;
    sample.tags = tags;
    return AddSampleRecord(sample);
}

int32_t ProfilerCapture::AddSampleRecord(const ProfilerSample& sample)
{
    samples.PushBack(sample);
    return static_cast<int32_t>(samples.Count() - 1);
}

void ProfilerCapture::CopyFrom(const ProfilerCapture& other)
{
    if (&other == this)
        return;
    frameNumber = other.frameNumber;
    secondCounter = other.secondCounter;
    samples = other.samples;
}

int32_t ProfilerCapture::SumForOwner(double& gpuTotal, double& cpuTotal, const void* owner) const
{
    gpuTotal = 0.0;
    cpuTotal = 0.0;
    int32_t added = 0;
    for (const ProfilerSample& sample : samples) {
        if (sample.owner != owner)
            continue;
        // A parent index outside the list counts as no parent.
        const bool nested = sample.parent >= 0 && uint32_t(sample.parent) < samples.Count() &&
                            samples[uint32_t(sample.parent)].owner == owner;
        if (nested)
            continue;
        gpuTotal += sample.gpuDuration;
        cpuTotal += sample.cpuDuration;
        ++added;
    }
    return added;
}

} // namespace Vellamorph::Core
