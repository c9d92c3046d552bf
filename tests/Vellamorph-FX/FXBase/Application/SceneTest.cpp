#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/DocumentTreeSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace Vellamorph::FXBase {
namespace {

using namespace TreeDoubles;

// A scene (held by the fixture) with layers A [0, 1000) and B [500, 2000), each with one
// node that covers the whole layer.
class SceneTest : public ::testing::Test {
protected:
    SceneTest()
    {
        a = NewLayer("A", {{0, 1000}});
        b = NewLayer("B", {{500, 2000}});
        nodeA = AddNode(a, {{0, 100000}});
        nodeB = AddNode(b, {{0, 100000}});
        scene->AddLayer(a);
        scene->AddLayer(b);
    }
    ~SceneTest() override { scene->Release(); }

    std::vector<std::string> Order() const { return scene->GetLayerGuids(); }

    Scene* scene = new Scene();
    Layer* a = nullptr;
    Layer* b = nullptr;
    TestEffect* nodeA = nullptr;
    TestEffect* nodeB = nullptr;
};

TEST(SceneBasics, EmptySceneSpansNothing)
{
    auto* scene = new Scene();
    EXPECT_EQ(scene->GetStart(), INT32_MAX);
    EXPECT_EQ(scene->GetStart(), 2147483647);
    EXPECT_EQ(scene->GetEnd(), 0);
    scene->Release();
}

TEST(SceneBasics, IdsComeFromOneCounterAndLoadedIdsRaiseIt)
{
    Scene::SetIdCounter(3);
    auto* s = new Scene();
    EXPECT_EQ(s->id, 3);
    EXPECT_EQ(Scene::GetIdCounter(), 4);
    Scene::NoteLoadedId(41);
    EXPECT_EQ(Scene::GetIdCounter(), 42);
    Scene::NoteLoadedId(2);
    EXPECT_EQ(Scene::GetIdCounter(), 42);
    s->Release();
}

TEST(SceneBasics, CounterAtItsTopStaysThere)
{
    const int32_t before = Scene::GetIdCounter();
    Scene::SetIdCounter(INT32_MAX);
    auto* first = new Scene();
    auto* second = new Scene();
    EXPECT_EQ(first->id, INT32_MAX);
    EXPECT_EQ(second->id, INT32_MAX);
    EXPECT_EQ(Scene::GetIdCounter(), INT32_MAX);
    first->Release();
    second->Release();
    Scene::SetIdCounter(before);
}

TEST_F(SceneTest, StartAndEndSpanTheLayers)
{
    EXPECT_EQ(scene->GetStart(), 0);
    EXPECT_EQ(scene->GetEnd(), 2000);
}

TEST_F(SceneTest, RemoveLayerStopsItOnlyInsideADocument)
{
    ASSERT_TRUE(scene->RemoveLayer(a));
    EXPECT_EQ(CountEvents(nodeA, EventType::Stop), 0);
    EXPECT_EQ(a->scene, nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(scene->FindLayerByGuid("A"), nullptr);
    a->Release();

    Document document;
    document.AddScene(scene);
    ASSERT_TRUE(scene->RemoveLayer(b));
    EXPECT_EQ(CountEvents(nodeB, EventType::Stop), 1);
    ASSERT_EQ(nodeB->events.size(), 1u);
    EXPECT_EQ(nodeB->events[0].second, 0.0);
    EXPECT_FALSE(scene->RemoveLayer(b));
    b->Release();
    document.ClearScenes();
}

struct DeliveryCase {
    const char* name;
    bool timeEvent;  // otherwise a mouse event
    double time;
    bool soloB;
    double expectA;  // -1: not reached
    double expectB;
};

class SceneDelivery : public SceneTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(SceneDelivery, EventsReachLayersInLayerTime)
{
    const DeliveryCase& c = GetParam();
    b->solo = c.soloB;
    std::unique_ptr<Event> event;
    if (c.timeEvent)
        event = std::make_unique<TimeEvent>();
    else
        event = std::make_unique<MouseEvent>();
    event->time = c.time;
    EXPECT_TRUE(scene->SendEvent(event.get()));
    EXPECT_EQ(event->time, c.time);
    if (c.expectA < 0) {
        EXPECT_TRUE(nodeA->events.empty());
    } else {
        ASSERT_EQ(nodeA->events.size(), 1u);
        EXPECT_EQ(nodeA->events[0].second, c.expectA);
    }
    if (c.expectB < 0) {
        EXPECT_TRUE(nodeB->events.empty());
    } else {
        ASSERT_EQ(nodeB->events.size(), 1u);
        EXPECT_EQ(nodeB->events[0].second, c.expectB);
    }
}

INSTANTIATE_TEST_SUITE_P(Scene, SceneDelivery,
                         ::testing::Values(DeliveryCase{"MouseInBoth", false, 700, false, 700, 200},
                                           DeliveryCase{"MouseOnlyB", false, 1500, false, -1, 1000},
                                           DeliveryCase{"TimeBoth", true, 1500, false, 1500, 1000},
                                           DeliveryCase{"MouseSoloB", false, 700, true, -1, 200},
                                           DeliveryCase{"TimeIgnoresSolo", true, 700, true, 700, 200}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(SceneGaps, AMouseEventInTheGapOfALayerMissesIt)
{
    auto* scene = new Scene();
    Layer* gap = NewLayer("G", {{0, 100}, {200, 300}});
    TestEffect* node = AddNode(gap, {{0, 100000}});
    scene->AddLayer(gap);
    MouseEvent mouse;
    mouse.time = 150;
    scene->SendEvent(&mouse);
    EXPECT_TRUE(node->events.empty());
    TimeEvent time;
    time.time = 150;
    scene->SendEvent(&time);
    ASSERT_EQ(node->events.size(), 1u);
    EXPECT_EQ(node->events[0].second, 150.0);
    scene->Release();
}

TEST_F(SceneTest, MoveLayerPlacesBeforeOrAfterTheTarget)
{
    Layer* c = NewLayer("C", {{0, 10}});
    scene->AddLayer(c);
    ASSERT_TRUE(scene->MoveLayer(a, c, true));
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A", "C"}));
    ASSERT_TRUE(scene->MoveLayer(c, b, false));
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(c->scene, scene);
    EXPECT_EQ(scene->FindLayerByGuid("C"), c);
    EXPECT_EQ(c->GetRefCount(), 1);
}

TEST_F(SceneTest, MoveLayerRefusesAMissingTargetAndItselfBeforeChangingAnything)
{
    TestSupport::LogCapture log;
    Layer* outsider = NewLayer("X", {{0, 10}});
    EXPECT_FALSE(scene->MoveLayer(a, outsider, true));
    EXPECT_FALSE(scene->MoveLayer(a, a, true));
    EXPECT_FALSE(scene->MoveLayer(outsider, a, true));
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a->scene, scene);
    EXPECT_EQ(outsider->scene, nullptr);
    EXPECT_EQ(outsider->GetRefCount(), 1);
    EXPECT_EQ(log.records.size(), 3u);
    log.Clear();
    EXPECT_FALSE(scene->MoveLayer(nullptr, a, true));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid params");
    outsider->Release();
}

TEST_F(SceneTest, ReorderLayersTakesOnlyACompleteList)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(scene->ReorderLayers({"B"}));
    EXPECT_FALSE(scene->ReorderLayers({"B", "B"}));
    EXPECT_FALSE(scene->ReorderLayers({"B", "A", "Z"}));
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(log.records.size(), 3u);
    EXPECT_TRUE(scene->ReorderLayers({"B", "A"}));
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(SceneTest, SwapLayersAndItsRefusals)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(scene->SwapLayers(a, a));
    EXPECT_FALSE(scene->SwapLayers(a, nullptr));
    Layer* outsider = NewLayer("X", {});
    EXPECT_FALSE(scene->SwapLayers(a, outsider));
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "source and dest can't be the same");
    EXPECT_EQ(log.records[1].message, "invalid param");
    EXPECT_EQ(log.records[2].message, "unable to find layer in scene");
    EXPECT_TRUE(scene->SwapLayers(a, b));
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));
    outsider->Release();
}

TEST_F(SceneTest, DuplicateGuidsResolveToTheEarlierLayerUntilRebuilt)
{
    b->guid = "A";
    scene->RebuildLayerGuidMap();
    EXPECT_EQ(scene->FindLayerByGuid("A"), a);
    scene->SwapLayers(a, b);
    EXPECT_EQ(scene->FindLayerByGuid("A"), a);
    scene->RebuildLayerGuidMap();
    EXPECT_EQ(scene->FindLayerByGuid("A"), b);
}

TEST_F(SceneTest, RenderSendsOneOutOfRangeEventWhenALayerStopsRendering)
{
    RenderContext context;
    context.documentTime = context.localTime = 700;
    context.documentTime2 = context.localTime2 = 700;
    scene->Render(context);
    EXPECT_TRUE(a->live);
    EXPECT_TRUE(b->live);
    EXPECT_EQ(context.localTime, 700.0);

    context.documentTime = context.localTime = 1200;
    context.documentTime2 = context.localTime2 = 1200;
    context.playing = true;
    scene->Render(context);
    EXPECT_FALSE(a->live);
    EXPECT_EQ(CountEvents(nodeA, EventType::OutOfRange), 1);
    EXPECT_EQ(CountEvents(nodeB, EventType::OutOfRange), 0);

    scene->Render(context);
    EXPECT_EQ(CountEvents(nodeA, EventType::OutOfRange), 1);
}

TEST_F(SceneTest, UpdateResetsHiddenLayersAndUpdatesTheOthers)
{
    a->visible = false;
    nodeA->m_inTimeRange = true;
    UpdateRecord record;
    record.documentTime = record.localTime = 700;
    record.documentTime2 = record.localTime2 = 700;
    scene->Update(record);
    EXPECT_FALSE(nodeA->m_inTimeRange);
    EXPECT_TRUE(nodeB->m_inTimeRange);
    EXPECT_EQ(b->lastUpdateTime, 700.0);
    EXPECT_EQ(a->lastUpdateTime, 0.0);
    EXPECT_EQ(record.localTime, 700.0);
}

TEST_F(SceneTest, SaveXmlWritesTheSceneAndItsLayers)
{
    NodeDoubles::MemorySave save;
    scene->SetName("Main \"Scene\"");
    scene->SetProgress(true);
    scene->SetId(1);
    Layer* c = NewLayer("C", {});
    scene->AddLayer(c);
    scene->RemoveLayer(a);
    scene->RemoveLayer(b);
    ASSERT_TRUE(scene->SaveXml(&save.context));
    const std::string text = save.Text();
    EXPECT_EQ(text.rfind("\t<Scene name=\"Main &quot;Scene&quot;\" progress=\"1\" id=\"1\">\r\n\t\t<GlobalNodes>\r\n"
                         "\t\t</GlobalNodes>\r\n\t\t<Layer name=\"C\"",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - 11), "\t</Scene>\r\n");
    a->Release();
    b->Release();
}

TEST_F(SceneTest, SaveLayerXmlSkipsALayerOfAnotherScene)
{
    TestSupport::LogCapture log;
    Layer* outsider = NewLayer("X", {});
    NodeDoubles::MemorySave save;
    EXPECT_TRUE(scene->SaveLayerXml(&save.context, outsider));
    EXPECT_TRUE(save.Text().empty());
    EXPECT_FALSE(scene->SaveXml(nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid saveContext");
    outsider->Release();
}

} // namespace
} // namespace Vellamorph::FXBase

#include "Vellamorph-FX/FXBase/Application/SoundCapture.h"

namespace Vellamorph::FXBase {
namespace {

using namespace TreeDoubles;

class PlayAudioDouble : public TestEffect, public SoundSourceNode {
public:
    PlayAudioDouble() { classInfo.classId = Scene::kPlayAudioClassId; }
    Core::SoundStream* GetSoundStream() override { return stream; }
    Core::SoundStream* stream = nullptr;
};

class CaptureDevice : public Core::BaseSoundDevice {
public:
    Core::SoundStream* GetCaptureStream() override { return stream; }
    Core::SoundStream* stream = nullptr;
};

TEST(SceneAudio, SourcesAreListedInLayerAndNodeOrder)
{
    auto* streamA = reinterpret_cast<Core::SoundStream*>(0x100);
    auto* streamB = reinterpret_cast<Core::SoundStream*>(0x200);
    auto* capture = reinterpret_cast<Core::SoundStream*>(0x300);
    auto* scene = new Scene();
    Layer* first = NewLayer("A", {{0, 1000}});
    Layer* second = NewLayer("B", {{0, 1000}});
    Layer* late = NewLayer("C", {{5000, 6000}});
    auto addPlayer = [](Layer* layer, Core::SoundStream* stream, bool visible) {
        auto* node = new PlayAudioDouble();
        node->stream = stream;
        node->m_visible = visible;
        layer->AddNode(node);
        node->Release();
        return node;
    };
    addPlayer(second, streamB, true);
    PlayAudioDouble* a = addPlayer(first, streamA, true);
    addPlayer(first, streamB, false);
    addPlayer(late, streamA, true);
    auto* captureNode = new TestEffect();
    captureNode->classInfo.classId = Scene::kCaptureSoundClassId;
    second->AddNode(captureNode);
    captureNode->Release();
    scene->AddLayer(first);
    scene->AddLayer(second);
    scene->AddLayer(late);

    UpdateRecord record;
    record.documentTime = record.localTime = 100;
    scene->CollectAudioSources(record);
    ASSERT_EQ(scene->audioSources.size(), 2u);
    EXPECT_EQ(scene->audioSources[0].first, streamA);
    EXPECT_EQ(scene->audioSources[0].second, a);
    EXPECT_EQ(scene->audioSources[1].first, streamB);

    CaptureDevice device;
    device.stream = capture;
    Core::BaseSoundDevice::SetInstance(&device);
    scene->CollectAudioSources(record);
    Core::BaseSoundDevice::SetInstance(nullptr);
    ASSERT_EQ(scene->audioSources.size(), 3u);
    EXPECT_EQ(scene->audioSources[2].first, capture);
    EXPECT_EQ(scene->audioSources[2].second, captureNode);
    EXPECT_EQ(record.localTime, 100.0);
    scene->Release();
}

TEST(SceneQueries, ActiveNodesAndTheExtraPassFollowTheAdmittedLayers)
{
    auto* scene = new Scene();
    Layer* a = NewLayer("A", {{0, 1000}});
    Layer* b = NewLayer("B", {{500, 2000}});
    TestEffect* nodeA = AddNode(a, {{0, 100}});
    TestEffect* nodeB = AddNode(b, {{0, 1000}});
    scene->AddLayer(a);
    scene->AddLayer(b);
    std::vector<Node*> active;
    scene->CollectActiveNodes(50, active);
    EXPECT_EQ(active, (std::vector<Node*>{nodeA}));
    active.clear();
    scene->CollectActiveNodes(600, active);
    EXPECT_EQ(active, (std::vector<Node*>{nodeB}));
    EXPECT_FALSE(scene->AskLayersAtTime(600));
    std::vector<Node*> all;
    scene->CollectNodes(all);
    EXPECT_EQ(all, (std::vector<Node*>{nodeA, nodeB}));
    UpdateRecord record;
    record.documentTime = record.localTime = 700;
    scene->ExtraPass(record);
    EXPECT_EQ(record.localTime, 700.0);
    scene->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
