#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "PlayerTestSupport.h"
#include "tests/Support/ManualClock.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vellamorph::FXApplication {
namespace {

using FXBase::EventType;
using TestSupport::EventNode;

// One played record (id 1) over a document of the given scene ends, on a recording device.
class PlayHead : public ::testing::Test {
protected:
    void Open(const std::vector<int32_t>& sceneEnds)
    {
        player.SetDevice(&device);
        record = new LoadedDocument(&player);
        record->id = 1;
        record->document = TestSupport::MakeDocument(sceneEnds);
        record->scene = record->document->GetScene(0);
        record->end = sceneEnds.empty() ? 0.0 : double(sceneEnds[0]);
        player.Add(record);
    }
    void TearDown() override
    {
        player.TakeDevice();
    }
    EventNode* Node(uint32_t scene = 0, uint32_t layer = 0)
    {
        return TestSupport::FirstNode(record->document->GetScene(scene), layer);
    }
    FXBase::Settings& Project() { return record->document->settings; }
    // Steps one forced frame of 10 ticks (600 a second) from the given time.
    void StepOneFrameFrom(double time)
    {
        player.GetOptions().forceFPS = true;
        player.GetOptions().forcedFPS = 600;
        record->clock.Start(true);
        record->time = time;
        record->AdvanceTime();
    }

    TestSupport::ManualClock clock;
    TestSupport::RecordingDevice device;
    TestSupport::PlayerDouble player;
    LoadedDocument* record = nullptr;
};

TEST_F(PlayHead, NewRecordHoldsTheInitialValues)
{
    LoadedDocument fresh(&player);
    EXPECT_EQ(fresh.id, 0u);
    EXPECT_EQ(fresh.application, &player);
    EXPECT_EQ(fresh.document, nullptr);
    EXPECT_FALSE(fresh.clock.IsRunning());
    EXPECT_EQ(fresh.selectedLayer, -1);
    EXPECT_EQ(fresh.speed, 1.0);
    EXPECT_EQ(fresh.time, 0.0);
    EXPECT_EQ(fresh.finished, 0);
    EXPECT_EQ(fresh.captureFailed, 0);
}

struct StepCase {
    const char* name;
    bool automatedTesting;
    bool forceFPS;
    int32_t forcedFPS;
    bool clockRunning;
    bool paused;
    double speed;
    double expectedDelta;
    double expectedTime;  // ticks after one step from 0, time base 6000
};

class PlayHeadStep : public PlayHead, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PlayHeadStep, OneFrameStep)
{
    const StepCase& c = GetParam();
    Open({6000});
    player.GetOptions().automatedTesting = c.automatedTesting;
    player.GetOptions().forceFPS = c.forceFPS;
    player.GetOptions().forcedFPS = c.forcedFPS;
    record->speed = c.speed;
    record->document->paused = c.paused;
    if (c.clockRunning)
        record->clock.Start(true);
    clock.Advance(0.02);
    ASSERT_TRUE(record->AdvanceTime());
    EXPECT_NEAR(record->delta, c.expectedDelta, 1e-12);
    EXPECT_NEAR(record->time, c.expectedTime, 1e-9);
    EXPECT_EQ(record->lastTime, record->time);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayHeadStep,
    ::testing::Values(
        StepCase{"ClockStepTimesSpeed", false, false, 30, true, false, 2.0, 0.04, 240.0},
        StepCase{"StoppedClockStandsStill", false, false, 30, false, false, 1.0, 0.0, 0.0},
        StepCase{"ForcedRateIgnoresSpeed", false, true, 25, true, false, 3.0, 0.04, 240.0},
        StepCase{"ForcedRateWhileStopped", false, true, 25, false, false, 1.0, 0.04, 0.0},
        StepCase{"ForcedRateWhilePaused", false, true, 25, true, true, 1.0, 0.04, 0.0},
        StepCase{"AutomatedTesting", true, false, 30, true, false, 5.0, 1.0 / 30.0, 200.0},
        StepCase{"ForcedRateBeatsAutomatedTesting", true, true, 50, true, false, 1.0, 0.02, 120.0},
        StepCase{"ForcedRateZeroForcesNothing", false, true, 0, true, false, 1.0, 0.02, 120.0}),
    Vellamorph::TestSupport::NameFromLabel());

struct WrapCase {
    const char* name;
    int32_t endBehavior;
    bool looping;
    double end;
    double startTime;
    double expectedTime;
    bool looped;  // a time-looped event at the new time
    bool reset;   // a reset-state event at 0 to every scene
};

class PlayHeadWrap : public PlayHead, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(PlayHeadWrap, StepOverTheEnd)
{
    const WrapCase& c = GetParam();
    Open({6000, 6000});
    record->end = c.end;
    Project().endBehavior = c.endBehavior;
    player.GetOptions().looping = c.looping;
    StepOneFrameFrom(c.startTime);
    EXPECT_NEAR(record->time, c.expectedTime, 1e-9);
    const TestSupport::ReceivedEvent* looped = Node()->Last(EventType::TimeLooped);
    ASSERT_EQ(looped != nullptr, c.looped);
    if (looped) {
        EXPECT_NEAR(looped->time, c.expectedTime, 1e-9);
    }
    EXPECT_EQ(Node(0)->Count(EventType::ResetState), c.reset ? 1 : 0);
    EXPECT_EQ(Node(1)->Count(EventType::ResetState), c.reset ? 1 : 0);
    if (c.reset) {
        EXPECT_EQ(Node(1)->Last(EventType::ResetState)->time, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayHeadWrap,
    ::testing::Values(WrapCase{"LoopBehaviour", 1, false, 6000, 6000, 10.01, true, false},
                      WrapCase{"ResetBehaviour", 0, false, 6000, 6000, 10.01, false, true},
                      WrapCase{"StopBehaviourNeverWraps", 2, false, 6000, 6000, 6010, false, false},
                      WrapCase{"StopBehaviourWithLooping", 2, true, 6000, 6000, 10.01, true, false},
                      WrapCase{"LoopingOptionLoopsBehaviourZero", 0, true, 6000, 6000, 10.01, true, false},
                      WrapCase{"BeforeTheEnd", 1, false, 6000, 5980, 5990, false, false},
                      WrapCase{"EndBelowOneTick", 1, false, 0.5, 0, 9.01, true, false}),
    Vellamorph::TestSupport::NameFromLabel());

class PlayHeadSelectLayers : public PlayHead, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayHeadSelectLayers, SoloLayerEndDecides)
{
    Open({6000});
    FXBase::Layer* shortLayer = TestSupport::AddLayer(record->scene, 3000);
    shortLayer->SetSolo(true);
    Project().selectLayersSeparately = GetParam();
    StepOneFrameFrom(3000);
    EXPECT_NEAR(record->time, GetParam() ? 10.01 : 3010.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayHeadSelectLayers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SelectedSeparately" : "SceneEnd");
                         });

TEST_F(PlayHead, HiddenSoloLayerDoesNotNarrowTheEnd)
{
    Open({6000});
    FXBase::Layer* hidden = TestSupport::AddLayer(record->scene, 3000);
    hidden->SetSolo(true);
    hidden->SetVisible(false);
    Project().selectLayersSeparately = true;
    StepOneFrameFrom(3000);
    EXPECT_NEAR(record->time, 3010.0, 1e-9);
}

struct NetworkCase {
    const char* name;
    int32_t endBehavior;
    bool looping;
    double lastTime;  // seconds of the previous network time
    double seconds;
    double delta;
    double expectedTime;  // ticks
    int looped;           // time-looped events
    int reset;            // reset-state events
    int timeEvents;       // time events (jump to the start)
};

class PlayHeadNetwork : public PlayHead, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(PlayHeadNetwork, SetNetworkTime)
{
    const NetworkCase& c = GetParam();
    Open({6000});
    Project().endBehavior = c.endBehavior;
    player.GetOptions().looping = c.looping;
    record->lastTime = c.lastTime;
    ASSERT_TRUE(record->SetNetworkTime(c.seconds, c.delta));
    EXPECT_NEAR(record->time, c.expectedTime, 1e-6);
    EXPECT_EQ(record->delta, c.delta);
    EXPECT_EQ(record->lastTime, c.seconds);
    EXPECT_EQ(Node()->Count(EventType::TimeLooped), c.looped);
    EXPECT_EQ(Node()->Count(EventType::ResetState), c.reset);
    EXPECT_EQ(Node()->Count(EventType::Time), c.timeEvents);
    if (c.looped) {
        EXPECT_NEAR(Node()->Last(EventType::TimeLooped)->time, c.expectedTime, 1e-6);
    }
    if (c.timeEvents) {
        EXPECT_EQ(Node()->Last(EventType::Time)->time, c.expectedTime);
    }
}

// Time base 6000 and end 6000: the period is 1 s and the limit 1 s less one tick.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayHeadNetwork,
    ::testing::Values(NetworkCase{"ZeroPutsTheHeadAtTheStart", 1, false, 0.5, 0.0, 0.0, 0.0, 0, 0, 1},
                      NetworkCase{"WithinTheScene", 1, false, 0.0, 0.5, 0.02, 3000.0, 0, 0, 0},
                      NetworkCase{"BeyondTheEndWrapsWithALoopEvent", 1, false, 0.5, 1.25, 0.02, 1500.0, 1, 0, 0},
                      NetworkCase{"SameWrapCountSendsNoEvent", 1, false, 1.25, 1.5, 0.02, 3000.0, 0, 0, 0},
                      NetworkCase{"ResetBehaviourResets", 0, false, 0.5, 1.25, 0.02, 1500.0, 0, 1, 0},
                      NetworkCase{"StopBehaviourKeepsTheTime", 2, false, 0.5, 1.25, 0.02, 7500.0, 0, 0, 0},
                      NetworkCase{"LastTickStaysBelowTheLimit", 1, false, 0.0, 0.9999, 0.02, 5999.0, 0, 0, 0}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(PlayHead, ResetScenesSendsEveryScene)
{
    Open({6000, 3000});
    record->ResetScenes();
    for (uint32_t s = 0; s < 2; ++s) {
        ASSERT_EQ(Node(s)->Count(EventType::ResetState), 1);
        EXPECT_EQ(Node(s)->Last(EventType::ResetState)->time, 0.0);
    }
}

TEST_F(PlayHead, WithoutDocumentOnlyTheSuspendedFlagMoves)
{
    LoadedDocument empty(&player);
    empty.ResetScenes();
    empty.Suspend();
    EXPECT_EQ(empty.suspended, 1u);
}

TEST_F(PlayHead, SuspendResetsTheNodesOfLayersWithARoot)
{
    Open({6000});
    EventNode* rooted = nullptr;
    TestSupport::AddLayer(record->scene, 6000, &rooted);
    rooted->isRoot = true;
    record->Suspend();
    EXPECT_EQ(record->suspended, 1u);
    ASSERT_EQ(rooted->Count(EventType::OutOfRange), 1);
    EXPECT_EQ(rooted->Last(EventType::OutOfRange)->time, -1.0);
    // The first layer has no root node: untouched.
    EXPECT_EQ(Node()->Count(EventType::OutOfRange), 0);
}

TEST_F(PlayHead, StartWarmsUpAndPrimesTheClock)
{
    Open({6000});
    Project().vramBudget = 512;
    EventNode* rooted = nullptr;
    TestSupport::AddLayer(record->scene, 6000, &rooted);
    rooted->isRoot = true;
    ASSERT_TRUE(record->Start());
    EXPECT_TRUE(record->clock.IsRunning());
    EXPECT_EQ(record->clock.updateCount, 200u);
    EXPECT_EQ(FXBase::Document::GetCurrent(), record->document);
    // The warm-up frame, then eight cleared frames each presented with interval 1.
    EXPECT_EQ(device.begun, 9);
    EXPECT_EQ(device.Count("present1"), 8);
    EXPECT_EQ(device.Count("clear"), 9);
    EXPECT_EQ(device.clearFlags, 1u);
    EXPECT_EQ(device.clearColour, Core::Colour(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(device.clearDepth, 1.0f);
    EXPECT_EQ(device.clearStencil, 0u);
    // Two warm-up passes over two visible layers, then once more after the frames.
    EXPECT_EQ(device.budgets, std::vector<int32_t>(5, 512));
    EXPECT_EQ(rooted->prepared, 3);  // two warm-ups and the scene render
    EXPECT_EQ(rooted->Count(EventType::OutOfRange), 2);
}

TEST_F(PlayHead, RefusedFirstFrameSkipsTheWarmUp)
{
    Open({6000});
    device.acceptFrames = false;
    ASSERT_TRUE(record->Start());
    EXPECT_EQ(device.begun, 1);
    EXPECT_TRUE(device.calls == std::vector<std::string>{"begin"});
    EXPECT_TRUE(record->clock.IsRunning());
    EXPECT_EQ(record->clock.updateCount, 200u);
    EXPECT_EQ(Node()->prepared, 0);
}

} // namespace
} // namespace Vellamorph::FXApplication
