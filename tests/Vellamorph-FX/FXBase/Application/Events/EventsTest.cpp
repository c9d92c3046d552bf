#include "Vellamorph-FX/FXBase/Application/Events/DocumentLifecycleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/HierarchyRebuiltEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/KeyboardEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerVisibleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ManipulatorInteractionEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/NetworkEditConnectionsChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/RenderQueueChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ResetRefineEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ResetStateEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ResourceChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/SelectionChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/StateEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/StopEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeLoopedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ToolbarsMenusChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/WindowsTouchEvent.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "tests/Support/LogCapture.h"

#include "tests/Vellamorph-FX/FXBase/Property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>

namespace Vellamorph::FXBase {
namespace {

struct EventCase {
    const char* label;
    std::function<std::unique_ptr<Event>()> make;
    int32_t type;
    const char* name;
    bool children, all, hidden, scenes;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.label;
}

class EventTable : public testing::TestWithParam<EventCase> {};

TEST_P(EventTable, TypeNameAndReach)
{
    const EventCase& c = GetParam();
    std::unique_ptr<Event> e = c.make();
    EXPECT_EQ(static_cast<int32_t>(e->GetType()), c.type);
    EXPECT_EQ(e->GetName(), c.name);
    EXPECT_EQ(e->ReachesChildNodes(), c.children);
    EXPECT_EQ(e->ReachesAllNodes(), c.all);
    EXPECT_EQ(e->ReachesHiddenLayers(), c.hidden);
    EXPECT_EQ(e->ReachesScenes(), c.scenes);
    EXPECT_EQ(e->time, 0.0);
    EXPECT_FALSE(e->playing);
}

template <class T>
std::function<std::unique_ptr<Event>()> Make()
{
    return [] { return std::make_unique<T>(); };
}

const Core::TouchPointTracker& NoTouch()
{
    return *reinterpret_cast<const Core::TouchPointTracker*>(&NoTouch);
}

INSTANTIATE_TEST_SUITE_P(
    AllClasses, EventTable,
    testing::Values(
        EventCase{"Time", Make<TimeEvent>(), 0, "Time Event", true, true, false, true},
        EventCase{"State", Make<StateEvent>(), 1, "State Event", true, true, false, true},
        EventCase{"OutOfRange", Make<OutOfRangeEvent>(), 2, "Out Of Range", false, false, true, true},
        EventCase{"Stop", Make<StopEvent>(), 4, "Stop Event", true, true, false, true},
        EventCase{"Mouse", Make<MouseEvent>(), 5, "Mouse", true, false, false, true},
        EventCase{"Keyboard", Make<KeyboardEvent>(), 6, "Keyboard", true, false, false, true},
        EventCase{"TimeLooped", Make<TimeLoopedEvent>(), 7, "Time Looped", true, true, false, true},
        EventCase{"ResetState", Make<ResetStateEvent>(), 8, "Reset State", true, true, false, true},
        EventCase{"SelectionChanged", Make<SelectionChangedEvent>(), 9, "Selection Changed", true, true, false, true},
        EventCase{"LayerChange", Make<LayerChangeEvent>(), 10, "Layer Change - Layer", true, true, true, true},
        EventCase{"LayerVisible", Make<LayerVisibleEvent>(), 15, "Layer Visibility Changed", true, true, true, true},
        EventCase{"WindowsTouch", [] { return std::make_unique<WindowsTouchEvent>(NoTouch()); }, 16,
                  "Windows Touch Event", true, false, false, true},
        EventCase{"ManipulatorInteraction",
                  [] { return std::make_unique<ManipulatorInteractionEvent>(nullptr, nullptr); }, 17,
                  "Manipulator Interaction", true, false, false, true},
        EventCase{"ResetRefine", Make<ResetRefineEvent>(), 20, "Reset Refine", true, true, false, true},
        EventCase{"ResourceChanged", Make<ResourceChangedEvent>(), 24, "Resource Changed", true, true, false, true},
        EventCase{"ToolbarsMenusChanged", Make<ToolbarsMenusChangedEvent>(), 25, "Toolbars / Menus Changed", true,
                  true, false, false},
        EventCase{"HierarchyRebuilt", Make<HierarchyRebuiltEvent>(), 26, "Hierarchy Rebuilt", true, true, true,
                  true},
        EventCase{"DocumentLifecycle", Make<DocumentLifecycleEvent>(), 31, "Document Lifecycle Event - Undefined",
                  true, true, true, true},
        EventCase{"RenderQueueChanged", Make<RenderQueueChangedEvent>(), 35, "Render Queue Changed", true, true,
                  false, true},
        EventCase{"NetworkEditConnectionsChanged", Make<NetworkEditConnectionsChangedEvent>(), 39,
                  "Network Edit Connections Changed", true, true, true, true}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.label); });

TEST(LayerChangeEvent, NameFollowsTheKind)
{
    LayerChangeEvent e;
    const char* names[] = {"Layer Change", "Layer Change - Layer", "Layer Change - Node", "Layer Change - Property",
                           "Layer Change - Node Position", "Layer Change - Node / Layer Time",
                           "Layer Change - Node Visible", "Layer Change"};
    for (int32_t kind = 0; kind <= 7; ++kind) {
        e.changeKind = kind;
        EXPECT_EQ(e.GetName(), names[kind]) << kind;
    }
}

TEST(LayerChangeEvent, SameChangeIgnoresTheFlag)
{
    Node* a = reinterpret_cast<Node*>(0x10);
    Node* b = reinterpret_cast<Node*>(0x20);
    LayerChangeEvent x, y;
    x.changeKind = y.changeKind = 2;
    x.SetNodes({a, b});
    y.SetNodes({a, b});
    y.flag = false;
    EXPECT_TRUE(x.IsSameChange(y));
    y.SetNodes({b, a});
    EXPECT_FALSE(x.IsSameChange(y));
    TimeEvent other;
    EXPECT_FALSE(x.IsSameChange(other));
    x.Clear();
    EXPECT_TRUE(x.nodes.empty());
    EXPECT_EQ(x.layer, nullptr);
}

TEST(DocumentLifecycleEvent, NameByState)
{
    DocumentLifecycleEvent e;
    e.state = 1;
    EXPECT_EQ(e.GetName(), "Document Lifecycle Event - Loaded");
    e.state = 2;
    EXPECT_EQ(e.GetName(), "Document Lifecycle Event - ?");
}

TEST(NetworkEditConnectionsChangedEvent, ConnectionText)
{
    NetworkEditConnectionsChangedEvent e;
    e.AddConnection("A", 0);
    e.AddConnection("B", 1);
    EXPECT_EQ(e.GetConnectionText(), "Connection A connected.\nConnection B disconnected.\n");
}

TEST(LayerVisibleEvent, ContainsLayer)
{
    LayerVisibleEvent e;
    Layer* layer = reinterpret_cast<Layer*>(0x40);
    EXPECT_FALSE(e.ContainsLayer(layer));
    e.AddLayer(layer);
    EXPECT_TRUE(e.ContainsLayer(layer));
}

TEST(BaseInputEvent, PropertyChangesAreCopiesReleasedOnce)
{
    auto* node = new Doubles::PlainNode();
    float f = 0.0f;
    PropertyNumber* number = node->AddFloatProperty("Attributes", "Amount", "0.5", &f);
    PropertyString* text = node->AddStringProperty("Attributes", "Text", "before", nullptr);
    Property* resource = node->AddResourceProperty("Attributes", "Texture", "4", nullptr);
    PropertyDivider* divider = node->AddDivider("Attributes", "Line");
    ASSERT_TRUE(number->CreateKeyframeTrack(false));
    {
        MouseEvent e;
        e.AddPropertyChange(node, number);
        e.AddPropertyChange(node, text);
        e.AddPropertyChange(node, resource);
        TestSupport::LogCapture log;
        e.AddPropertyChange(node, divider);
        EXPECT_EQ(log.records.size(), 1u);
        ASSERT_EQ(e.propertyChanges.count, 3u);
        Property* copy = e.propertyChanges[0].copy;
        EXPECT_NE(copy, number);
        EXPECT_EQ(copy->GetValueString(), "0.500000");
        EXPECT_NE(copy->GetKeyframes(), nullptr);
        EXPECT_EQ(copy->group, number->group);
        EXPECT_EQ(copy->GetRefCount(), 1);
        text->SetValueFromString("after");
        EXPECT_EQ(e.propertyChanges[1].copy->GetValueString(), "before");
        EXPECT_EQ(e.propertyChanges[2].copy->GetValueString(), "4");
    }
    EXPECT_EQ(number->GetRefCount(), 1);
    EXPECT_EQ(node->FindGroup("Attributes")->GetNumProperties(), 4u);
    node->Release();
}

TEST(Event, TimeIsSetAndKept)
{
    StateEvent e;
    e.SetTime(150.0);
    e.SetState(2);
    EXPECT_EQ(e.time, 150.0);
    EXPECT_EQ(e.state, 2);
}

} // namespace
} // namespace Vellamorph::FXBase
