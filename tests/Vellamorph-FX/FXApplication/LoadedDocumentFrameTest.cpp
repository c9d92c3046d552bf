#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "PlayerTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ManualClock.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXApplication {
namespace {

using FXBase::EventType;
using TestSupport::EventNode;

class Frame : public ::testing::Test {
protected:
    Frame() { player.SetDevice(&device); }
    ~Frame() override { player.TakeDevice(); }

    // A record (id 1) over one scene of the given layers, each 0..6000 ticks.
    LoadedDocument* Open(uint32_t layers = 1, uint32_t id = 1)
    {
        auto* record = new LoadedDocument(&player);
        record->id = id;
        record->document = TestSupport::MakeDocument({});
        auto* scene = new FXBase::Scene();
        for (uint32_t i = 0; i < layers; ++i)
            TestSupport::AddLayer(scene, 6000);
        record->document->AddScene(scene);
        scene->Release();
        record->scene = scene;
        record->end = 6000;
        player.Add(record);
        return record;
    }
    EventNode* Node(LoadedDocument* record, uint32_t layer = 0) { return TestSupport::FirstNode(record->scene, layer); }

    TestSupport::ManualClock clock;
    TestSupport::RecordingDevice device;
    TestSupport::PlayerDouble player;
};

struct SelectCase {
    const char* name;
    uint32_t layers;
    int32_t value;
    int32_t expected;
};

class FrameLayerSelection : public Frame, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(FrameLayerSelection, ExposedLayerPropertyPicksTheSoloLayer)
{
    const SelectCase& c = GetParam();
    LoadedDocument* record = Open(c.layers);
    record->document->settings.selectLayersSeparately = true;
    record->document->RebuildExposedProperties();
    ASSERT_NE(record->document->FindExposedLayerProperty(), nullptr);
    record->document->FindExposedLayerProperty()->layerIndex = c.value;
    if (c.layers > 1)
        record->scene->GetLayer(1)->SetSolo(true);
    ASSERT_TRUE(record->RenderFrame());
    EXPECT_EQ(record->selectedLayer, c.expected);
    for (uint32_t l = 0; l < c.layers; ++l)
        EXPECT_EQ(record->scene->GetLayer(l)->solo, int32_t(l) == c.expected) << "layer " << l;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLayerSelection,
                         ::testing::Values(SelectCase{"NegativeValuePicksTheFirst", 4, -5, 0},
                                           SelectCase{"ValueBeyondPicksTheLast", 4, 9, 3},
                                           SelectCase{"ValueInRange", 4, 2, 2},
                                           SelectCase{"SceneWithoutLayers", 0, 1, -1}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(Frame, WithoutAnExposedLayerPropertySoloStays)
{
    LoadedDocument* record = Open(3);
    record->document->settings.selectLayersSeparately = false;
    record->document->RebuildExposedProperties();
    record->scene->GetLayer(2)->SetSolo(true);
    record->RenderFrame();
    EXPECT_EQ(record->selectedLayer, -1);
    EXPECT_TRUE(record->scene->GetLayer(2)->solo);
}

struct EndCase {
    const char* name;
    int32_t endBehavior;
    bool looping;
    double time;
    double expectedTime;
    bool looped;
    bool finished;
};

class FrameEnd : public Frame, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FrameEnd, EndOfPlay)
{
    const EndCase& c = GetParam();
    LoadedDocument* record = Open();
    record->document->settings.endBehavior = c.endBehavior;
    player.GetOptions().looping = c.looping;
    record->time = c.time;
    record->RenderFrame();
    EXPECT_NEAR(record->time, c.expectedTime, 1e-9);
    const TestSupport::ReceivedEvent* looped = Node(record)->Last(EventType::TimeLooped);
    ASSERT_EQ(looped != nullptr, c.looped);
    if (looped) {
        EXPECT_NEAR(looped->time, c.expectedTime, 1e-9);
    }
    EXPECT_EQ(record->finished, c.finished ? 1 : 0);
}

// End 6000 ticks.
INSTANTIATE_TEST_SUITE_P(Cases, FrameEnd,
                         ::testing::Values(EndCase{"LoopWrapsPastTheEnd", 1, false, 12000, 2, true, false},
                                           EndCase{"LoopWithinTheLastTick", 1, false, 5999.5, 5999.5, true, false},
                                           EndCase{"LoopBeforeTheEnd", 1, false, 3000, 3000, false, false},
                                           EndCase{"StopAtTheEnd", 2, false, 6000, 6000, false, true},
                                           EndCase{"StopBeforeTheEnd", 2, false, 5999, 5999, false, false},
                                           EndCase{"StopWithLoopingLoops", 2, true, 12000, 2, true, false},
                                           EndCase{"ResetBehaviourLeavesItToTheStep", 0, false, 12000, 12000, false,
                                                   false}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(Frame, ScriptExitRequestFinishes)
{
    LoadedDocument* record = Open();
    record->document->RequestExit();
    record->RenderFrame();
    EXPECT_EQ(record->finished, 1);
}

TEST_F(Frame, JumpToZeroRestarts)
{
    TestSupport::RecordingComms comms;
    comms.editorAttached = true;
    LoadedDocument* record = Open();
    record->time = 3000;
    record->document->jumpRequested = true;
    record->document->jumpTime = 0;
    record->RenderFrame();
    EXPECT_EQ(record->time, 0.0);
    EXPECT_FALSE(record->document->jumpRequested);
    EventNode* node = Node(record);
    // One from the network time at the start, one for the jump itself.
    EXPECT_EQ(node->Count(EventType::Time), 2);
    EXPECT_EQ(node->Last(EventType::Time)->time, 0.0);
    EXPECT_EQ(node->Count(EventType::ResetState), 1);
    ASSERT_EQ(comms.states.size(), 1u);
    EXPECT_TRUE(comms.states[0].restarted);
    EXPECT_EQ(comms.states[0].time, 0.0);
}

TEST_F(Frame, JumpElsewhereDoesNotRestart)
{
    TestSupport::RecordingComms comms;
    comms.editorAttached = true;
    LoadedDocument* record = Open();
    record->document->jumpRequested = true;
    record->document->jumpTime = 3000;
    record->RenderFrame();
    EXPECT_EQ(record->time, 3000.0);
    EXPECT_EQ(record->document->jumpTime, 0);
    EXPECT_EQ(Node(record)->Count(EventType::Time), 1);
    EXPECT_EQ(Node(record)->Last(EventType::Time)->time, 3000.0);
    EXPECT_EQ(Node(record)->Count(EventType::ResetState), 0);
    ASSERT_EQ(comms.states.size(), 1u);
    EXPECT_FALSE(comms.states[0].restarted);
}

TEST_F(Frame, FrameWritesTheDocumentAndDrivesTheDevice)
{
    LoadedDocument* record = Open();
    record->document->settings.workingColourSpace = 2;
    record->document->settings.vramBudget = 256;
    record->time = 1234.9;
    record->delta = 0.02;
    record->RenderFrame();
    EXPECT_EQ(record->document->currentTime, 1234);
    EXPECT_FLOAT_EQ(record->document->currentTimeFloat, 1234.9f);
    EXPECT_GE(record->document->lastRenderTime, 0.0f);
    EXPECT_EQ(device.workingColourSpace, 2);
    EXPECT_EQ(device.budgets, std::vector<int32_t>{256});
    EXPECT_TRUE((device.calls == std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(record->frameCounter, 1u);
    EXPECT_EQ(record->framesSinceRendered, 0u);
    // The clock is stopped: the document pauses and scene 0 hears of it.
    EXPECT_TRUE(record->document->paused);
    ASSERT_NE(Node(record)->Last(EventType::State), nullptr);
    EXPECT_EQ(Node(record)->Last(EventType::State)->state, 2);
    // The scene renders at the play time with the frame's step.
    EXPECT_EQ(Node(record)->prepared, 1);
    EXPECT_EQ(Node(record)->lastContext.documentTime, 1234.9);
    EXPECT_EQ(Node(record)->lastContext.frameStep, 0.02);
    EXPECT_FALSE(Node(record)->lastContext.playing);
    EXPECT_FALSE(Node(record)->lastContext.linkActive);
}

TEST_F(Frame, RunningRenderLinkSetsTheFrameSettings)
{
    LoadedDocument* record = Open();
    FXBase::RenderLink& link = record->document->renderLink;
    link.state = FXBase::RenderLink::kStateRunning;
    link.frameSettings.enabled = true;
    link.frameSettings.values[0] = 4;
    link.frameSettings.values[1] = 2;
    link.frameSettings.values[2] = 3;
    link.frameSettings.fraction = 0.25f;
    record->clock.Start(true);
    record->RenderFrame();
    const FXBase::RenderContext& context = Node(record)->lastContext;
    EXPECT_TRUE(context.linkActive);
    EXPECT_TRUE(context.linkEnabled);
    EXPECT_EQ(context.frameSettings[0], 4);
    EXPECT_EQ(context.frameSettings[1], 2);
    EXPECT_EQ(context.frameSettings[2], 3);
    EXPECT_EQ(context.frameFraction, 0.25f);
    EXPECT_TRUE(context.playing);
    EXPECT_FALSE(record->document->paused);
}

TEST_F(Frame, RefusedFrameStillHandlesTheEnd)
{
    LoadedDocument* record = Open();
    device.acceptFrames = false;
    record->document->settings.endBehavior = 2;
    record->time = 7000;
    record->RenderFrame();
    EXPECT_EQ(Node(record)->prepared, 0);
    EXPECT_EQ(record->finished, 1);
    EXPECT_EQ(record->frameCounter, 1u);
    EXPECT_TRUE(device.budgets.empty());
}

TEST_F(Frame, ProfilesEveryTwentiethFrameWhenAsked)
{
    TestSupport::RecordingComms comms;
    comms.profilingRequested = true;
    LoadedDocument* record = Open();
    for (int i = 0; i < 21; ++i)
        record->RenderFrame();
    EXPECT_TRUE(device.profiling);
    EXPECT_EQ(device.profileCaptures, 2);
    EXPECT_EQ(comms.profiles, (std::vector<int32_t>{77, 77}));
    comms.profilingRequested = false;
    record->RenderFrame();
    EXPECT_FALSE(device.profiling);
}

TEST_F(Frame, PlaybackReportWhileAnEditorIsAttached)
{
    TestSupport::RecordingComms comms;
    LoadedDocument* record = Open();
    record->RenderFrame();
    EXPECT_TRUE(comms.states.empty());
    EXPECT_EQ(record->editorSynced, 0);
    comms.editorAttached = true;
    record->time = 600;
    record->delta = 0.04;
    record->RenderFrame();
    ASSERT_EQ(comms.states.size(), 1u);
    const auto& state = comms.states[0];
    EXPECT_EQ(state.id, 1u);
    EXPECT_FALSE(state.running);
    EXPECT_EQ(state.time, 600.0);
    EXPECT_EQ(state.delta, 0.04);
    EXPECT_FALSE(state.restarted);
    EXPECT_FALSE(state.runningChanged);
    EXPECT_FALSE(state.flag);
    EXPECT_EQ(record->editorSynced, 1);
}

TEST_F(Frame, IdleDocumentIsSuspendedOnceAfterMoreThanAHundredFrames)
{
    LoadedDocument* played = Open(1, 1);
    LoadedDocument* idle = Open(1, 2);
    EventNode* rooted = Node(idle);
    rooted->isRoot = true;
    for (int i = 0; i < 100; ++i)
        played->RenderFrame();
    EXPECT_EQ(idle->framesSinceRendered, 100u);
    EXPECT_EQ(idle->suspended, 0u);
    played->RenderFrame();
    EXPECT_EQ(idle->suspended, 1u);
    EXPECT_EQ(rooted->Count(EventType::OutOfRange), 1);
    for (int i = 0; i < 50; ++i)
        played->RenderFrame();
    EXPECT_EQ(rooted->Count(EventType::OutOfRange), 1);
    EXPECT_EQ(played->suspended, 0u);
    idle->RenderFrame();
    EXPECT_EQ(idle->suspended, 0u);
    EXPECT_EQ(idle->framesSinceRendered, 0u);
}

TEST_F(Frame, CaptureWithoutADeviceIsAFailure)
{
    TestSupport::LogCapture log;
    player.TakeDevice();
    player.GetOptions().projectPath = u"D:\\shows\\opening.exe";
    player.GetOptions().automatedTesting = true;
    player.GetOptions().automatedTestingValue = 0;
    player.GetOptions().automatedTestingFolder = u"D:\\out";
    LoadedDocument* record = Open();
    record->RenderFrame();
    EXPECT_EQ(record->finished, 1);
    EXPECT_EQ(record->captureFailed, 1);
    EXPECT_TRUE(log.Contains("no render device"));
}

struct CaptureCase {
    const char* name;
    int32_t frameNumber;
    const char16_t* folder;
    bool saveSucceeds;
    int framesBeforeSave;
    const char16_t* expectedPath;  // null: nothing saved
    bool failed;
    const char* expectedLog;
};

class FrameCapture : public Frame, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(FrameCapture, AutomatedTestingSavesOneFrame)
{
    const CaptureCase& c = GetParam();
    TestSupport::LogCapture log;
    StartupOptions& opts = player.GetOptions();
    opts.projectPath = u"D:\\shows\\opening.exe";
    opts.automatedTesting = true;
    opts.automatedTestingValue = c.frameNumber;
    opts.automatedTestingFolder = c.folder;
    device.saveSucceeds = c.saveSucceeds;
    device.SetViewport(0, 0, 64, 36);
    LoadedDocument* record = Open();
    for (int i = 0; i < c.framesBeforeSave; ++i) {
        record->RenderFrame();
        EXPECT_EQ(record->finished, 0);
    }
    record->RenderFrame();
    EXPECT_EQ(record->finished, 1);
    EXPECT_EQ(record->captureFailed, c.failed ? 1 : 0);
    if (c.expectedPath) {
        EXPECT_EQ(device.savedPath, std::u16string(c.expectedPath));
        EXPECT_TRUE(device.savedKeepAlpha);
        EXPECT_EQ(device.savedValue, 3);
        EXPECT_EQ(device.Count("capture-create 64x36 28"), 1);
        EXPECT_EQ(device.Count("capture-release"), 1);
    } else {
        EXPECT_EQ(device.Count("save"), 0);
    }
    if (c.failed) {
        EXPECT_TRUE(log.Contains(c.expectedLog));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCapture,
    ::testing::Values(CaptureCase{"FirstFrame", 0, u"D:\\out", true, 0, u"D:\\out\\opening.png", false, ""},
                      CaptureCase{"ThirdFrame", 2, u"D:\\out", true, 2, u"D:\\out\\opening.png", false, ""},
                      CaptureCase{"FailedSaveIsRecorded", 0, u"D:\\out", false, 0, u"D:\\out\\opening.png", true,
                                  "unable to save the automated-testing frame to D:\\out\\opening.png"},
                      CaptureCase{"EmptyFolderIsRefused", 0, u"", true, 0, nullptr, true, "no automated-testing folder"}),
    Vellamorph::TestSupport::NameFromLabel());

} // namespace
} // namespace Vellamorph::FXApplication
