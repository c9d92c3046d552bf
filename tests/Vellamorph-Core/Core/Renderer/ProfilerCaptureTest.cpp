#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"

#include <gtest/gtest.h>

using Vellamorph::Core::ProfilerCapture;
using Vellamorph::Core::ProfilerSample;

namespace {

const int kOwnerA = 0;
const int kOwnerB = 1;

TEST(ProfilerCapture, AddSampleAppendsWithoutParent)
{
    ProfilerCapture capture;
    EXPECT_EQ(capture.AddSample("Shadows", 1.0, 2.0, 0.5, 0.25, &kOwnerA, {"Frame", "Lights"}), 0);
    EXPECT_EQ(capture.AddSample("Post", 3.0, 1.0, 1.0, 0.5, &kOwnerB, {}), 1);
    ASSERT_EQ(capture.samples.Count(), 2u);
    const ProfilerSample& s = capture.samples[0];
    EXPECT_EQ(s.name, "Shadows");
    EXPECT_EQ(s.owner, &kOwnerA);
    EXPECT_EQ(s.gpuStart, 1.0);
    EXPECT_EQ(s.gpuDuration, 2.0);
    EXPECT_EQ(s.cpuStart, 0.5);
    EXPECT_EQ(s.cpuDuration, 0.25);
    EXPECT_EQ(s.parent, -1);
    EXPECT_EQ(s.tags, (std::vector<std::string>{"Frame", "Lights"}));
    EXPECT_EQ(capture.samples.capacity, 16u);

    ProfilerSample record;
    record.name = "Record";
    record.parent = 0;
    EXPECT_EQ(capture.AddSampleRecord(record), 2);
    EXPECT_EQ(capture.samples[2].parent, 0);
}

TEST(ProfilerCapture, ClearKeepsTheStorage)
{
    ProfilerCapture capture;
    for (int i = 0; i < 17; ++i)
        capture.AddSample("s", 0, 0, 0, 0, nullptr, {});
    EXPECT_EQ(capture.samples.capacity, 32u);
    capture.frameNumber = 7;
    capture.Clear();
    EXPECT_EQ(capture.samples.Count(), 0u);
    EXPECT_EQ(capture.samples.capacity, 32u);
    EXPECT_EQ(capture.frameNumber, 7);
}

TEST(ProfilerCapture, CopyFromTakesCountersAndSamples)
{
    ProfilerCapture source;
    source.frameNumber = 40;
    source.secondCounter = 3;
    source.AddSample("a", 1, 2, 3, 4, &kOwnerA, {"t"});
    ProfilerCapture copy;
    copy.AddSample("old", 0, 0, 0, 0, nullptr, {});
    copy.CopyFrom(source);
    EXPECT_EQ(copy.frameNumber, 40);
    EXPECT_EQ(copy.secondCounter, 3);
    ASSERT_EQ(copy.samples.Count(), 1u);
    EXPECT_EQ(copy.samples[0].name, "a");
    EXPECT_EQ(copy.samples[0].tags, std::vector<std::string>{"t"});
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.samples.Count(), 1u);
}

TEST(ProfilerCapture, SumForOwnerCountsNestedScopesOnce)
{
    ProfilerCapture capture;
    const int outer = capture.AddSample("outer", 0, 5, 0, 6, &kOwnerA, {});
    capture.AddSample("inner", 1, 2, 1, 3, &kOwnerA, {});
    capture.samples[1].parent = outer;
    const int other = capture.AddSample("other", 0, 10, 0, 10, &kOwnerB, {});
    capture.AddSample("underOther", 1, 1, 1, 1.5, &kOwnerA, {});
    capture.samples[3].parent = other;
    capture.AddSample("badParent", 0, 0.5, 0, 0.5, &kOwnerA, {});
    capture.samples[4].parent = 99;

    double gpu = -1, cpu = -1;
    EXPECT_EQ(capture.SumForOwner(gpu, cpu, &kOwnerA), 3);
    EXPECT_DOUBLE_EQ(gpu, 5 + 1 + 0.5);
    EXPECT_DOUBLE_EQ(cpu, 6 + 1.5 + 0.5);
    EXPECT_EQ(capture.SumForOwner(gpu, cpu, nullptr), 0);
    EXPECT_EQ(gpu, 0.0);
    EXPECT_EQ(cpu, 0.0);
}

} // namespace
