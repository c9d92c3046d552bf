#include "D3D11TestDevice.h"
#include "Platform/GPU/Device.h"
#include "Vellamorph-D3D11/GPUTimer.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

class GPUTimerTest : public TestSupport::D3D11DeviceTest {
protected:
    GPUTimer& Timer() { return *device->GetGPUTimer(); }
};

TEST_F(GPUTimerTest, TagsNestAndCloseInnermostFirst)
{
    device->SetProfilerEnabled(true);
    Timer().BeginFrame();
    Timer().BeginTag("A", nullptr, 0);
    Timer().BeginTag("B", nullptr, 1);
    ASSERT_EQ(Timer().GetOpenEntryCount(), 3u);  // "Frame Begin", A, B
    EXPECT_STREQ(Timer().GetOpenEntry(0)->name, "Frame Begin");
    EXPECT_EQ(Timer().GetOpenEntry(1)->parent, Timer().GetOpenEntry(0));
    EXPECT_EQ(Timer().GetOpenEntry(2)->parent, Timer().GetOpenEntry(1));
    LogCapture log;
    Timer().EndTag(__FILE__, __LINE__, "B", 1);
    EXPECT_TRUE(log.records.empty());
    ASSERT_EQ(Timer().GetOpenEntryCount(), 2u);
    EXPECT_STREQ(Timer().GetOpenEntry(1)->name, "A");
    Timer().EndTag(__FILE__, __LINE__, "A", 0);
    Timer().EndFrame();
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(Timer().GetOpenEntryCount(), 0u);
}

TEST_F(GPUTimerTest, MismatchedEndTagWarnsAndClosesTheInnermost)
{
    device->SetProfilerEnabled(true);
    Timer().BeginFrame();
    Timer().BeginTag("A", nullptr, 0);
    LogCapture log;
    Timer().EndTag(__FILE__, __LINE__, "C", 0);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Error : profiler entry mismatch");
    EXPECT_EQ(log.records[0].level, 1);
    ASSERT_EQ(Timer().GetOpenEntryCount(), 1u);
    EXPECT_STREQ(Timer().GetOpenEntry(0)->name, "Frame Begin");
    Timer().EndFrame();
}

TEST_F(GPUTimerTest, EndTagWithNothingOpenWarnsTwice)
{
    device->SetProfilerEnabled(true);
    Timer().BeginFrame();
    Timer().EndTag(__FILE__, __LINE__, "Frame Begin", 0);
    LogCapture log;
    Timer().EndTag(__FILE__, __LINE__, "X", 0);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "Error : profiler stack underflow");
    EXPECT_EQ(log.records[1].message, "Error : profiler entry mismatch");
    Timer().SetProfilingEnabled(false);
    Timer().EndFrame();
}

TEST_F(GPUTimerTest, NothingIsRecordedWhileProfilingAndHangCheckAreOff)
{
    Timer().BeginFrame();
    Timer().BeginTag("A", nullptr, 0);
    EXPECT_EQ(Timer().GetOpenEntryCount(), 0u);
    LogCapture log;
    Timer().EndTag(__FILE__, __LINE__, "A", 0);
    EXPECT_TRUE(log.records.empty());
    Timer().EndFrame();
    Core::ProfilerCapture capture;
    EXPECT_FALSE(device->GetProfilerCapture(capture));
}

TEST_F(GPUTimerTest, TagsAboveTheProfilingLevelAreIgnored)
{
    device->SetProfilerEnabled(true);
    Timer().BeginFrame();
    Timer().BeginTag("Deep", nullptr, 2);
    EXPECT_EQ(Timer().GetOpenEntryCount(), 1u);
    Timer().BeginTag("Shallow", nullptr, 1);
    EXPECT_EQ(Timer().GetOpenEntryCount(), 2u);
    Timer().EndTag(__FILE__, __LINE__, "Shallow", 1);
    Timer().EndFrame();
}

TEST_F(GPUTimerTest, TagNameStackWarnsOnUnderflowAndMismatch)
{
    device->SetProfilerEnabled(true);
    LogCapture log;
    Timer().PopTagName("X");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Error: Tag stack underflow");
    log.Clear();
    Timer().PushTagName("Y");
    Timer().PopTagName("X");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Error: Tag stack pop name mismatch");
    EXPECT_TRUE(Timer().GetTagNameStack().empty());
    ASSERT_EQ(Timer().GetTagNamePool().size(), 1u);
    EXPECT_EQ(*Timer().GetTagNamePool()[0], "Y");
}

TEST_F(GPUTimerTest, RepeatedTagNamesUseDistinctPooledStrings)
{
    device->SetProfilerEnabled(true);
    Timer().PushTagName("PROFILE_TAG_GEOMETRY");
    Timer().PushTagName("PROFILE_TAG_GEOMETRY");
    const std::string* first = Timer().GetTagNameStack()[0];
    const std::string* second = Timer().GetTagNameStack()[1];
    EXPECT_NE(first, second);
    Timer().PopTagName("PROFILE_TAG_GEOMETRY");
    Timer().PopTagName("PROFILE_TAG_GEOMETRY");
    EXPECT_EQ(Timer().GetTagNamePool().size(), 2u);
    Timer().PushTagName("PROFILE_TAG_GEOMETRY");
    Timer().PushTagName("PROFILE_TAG_GEOMETRY");
    EXPECT_TRUE(Timer().GetTagNamePool().empty());
    const std::vector<std::string*>& stack = Timer().GetTagNameStack();
    EXPECT_TRUE((stack[0] == first && stack[1] == second) || (stack[0] == second && stack[1] == first));
}

TEST_F(GPUTimerTest, CaptureHoldsClosingOrderWithForwardParentsAfterEightFrames)
{
    device->SetProfilerEnabled(true);
    for (int frame = 0; frame < 8; ++frame) {
        Timer().BeginFrame();
        Timer().EndFrame();
        Core::ProfilerCapture capture;
        ASSERT_TRUE(device->GetProfilerCapture(capture));
        EXPECT_EQ(capture.samples.Count(), 0u) << frame;
    }
    int owner = 0;
    Timer().BeginFrame();
    Timer().PushTagName("GROUP");
    Timer().BeginTag("A", &owner, 0);
    Timer().BeginTag("B", nullptr, 0);
    Timer().BeginTag("C", nullptr, 1);
    Timer().EndTag(__FILE__, __LINE__, "C", 1);
    Timer().EndTag(__FILE__, __LINE__, "B", 0);
    Timer().EndTag(__FILE__, __LINE__, "A", 0);
    Timer().EndFrame();
    Core::ProfilerCapture capture;
    ASSERT_TRUE(device->GetProfilerCapture(capture));
    ASSERT_EQ(capture.samples.Count(), 4u);
    EXPECT_EQ(capture.frameNumber, 8);
    const char* names[] = {"C", "B", "A", "Frame Begin"};
    const int32_t parents[] = {1, 2, 3, -1};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(capture.samples[i].name, names[i]) << i;
        EXPECT_EQ(capture.samples[i].parent, parents[i]) << i;
        EXPECT_GE(capture.samples[i].gpuDuration, 0.0) << i;
        EXPECT_GE(capture.samples[i].cpuDuration, 0.0) << i;
    }
    EXPECT_EQ(capture.samples[2].owner, &owner);
    EXPECT_EQ(capture.samples[0].tags, (std::vector<std::string>{"GROUP"}));
    EXPECT_TRUE(capture.samples[3].tags.empty());
    EXPECT_TRUE(Timer().GetTagNameStack().empty());  // the frame's end gives the names back
}

TEST_F(GPUTimerTest, HangCheckResolvesEachBracketWithoutWarningWhenTheGpuFinishes)
{
    device->SetProfilerScopeResolve(true);
    EXPECT_TRUE(device->IsProfilerScopeResolve());
    Timer().BeginFrame();
    Timer().BeginTag("Work", nullptr, 0);
    LogCapture log;
    Timer().EndTag(__FILE__, __LINE__, "Work", 0);
    EXPECT_TRUE(log.records.empty());
    Timer().EndFrame();
}

TEST_F(GPUTimerTest, HangCheckReportsABracketWhoseWorkNeverFinishes)
{
    device->SetProfilerScopeResolve(true);
    Timer().BeginFrame();
    Timer().BeginTag("Work", nullptr, 0);
    device->GetDevice()->InjectDeviceLoss();
    LogCapture log;
    Timer().EndTag("Node.cpp", 42, "Work", 0);
    EXPECT_TRUE(log.Contains("Potential GPU hang detected in Work, Node.cpp: 42"));
    Timer().EndFrame();
}

TEST_F(GPUTimerTest, SecondTimerIsReportedAndReplacesTheFirst)
{
    LogCapture log;
    auto* second = new GPUTimer();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "m_instance == 0");
    EXPECT_EQ(GPUTimer::GetInstance(), second);
    delete second;
    EXPECT_EQ(GPUTimer::GetInstance(), nullptr);
}

} // namespace
} // namespace Vellamorph::D3D11
