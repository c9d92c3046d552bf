#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ToolbarsMenusChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Effect/RootTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using RootDoubles::NumberValue;
using RootDoubles::SetProperty;
using TestSupport::LettersAndDigits;

class RecordingListener : public DocumentEventListener {
public:
    void OnDocumentEvent(Event* event, void* sender, bool /*owned*/) override
    {
        types.push_back(event->GetType());
        senders.push_back(sender);
    }
    std::vector<EventType> types;
    std::vector<void*> senders;
};

Property* Find(Node* node, const char* group, const char* name)
{
    return node->PropertyManager::FindProperty(group, name);
}

struct DefaultRow {
    const char* group;
    const char* name;
    const char* value;
};

class RootDefaults : public ::testing::TestWithParam<DefaultRow> {};

TEST_P(RootDefaults, DeclaredWithItsDefault)
{
    BaseRootNode* root = new BaseRootNode();
    const DefaultRow& row = GetParam();
    Property* p = Find(root, row.group, row.name);
    ASSERT_NE(p, nullptr);
    if (p->GetPropertyType() != Property::kTypeNumber) {
        EXPECT_EQ(p->GetValueString(), row.value);
    } else {
        // Number texts are printed with six decimals; compare the channel values.
        std::vector<float> expected;
        std::stringstream text(row.value);
        for (std::string piece; std::getline(text, piece, ',');)
            expected.push_back(std::stof(piece));
        auto* number = static_cast<PropertyNumber*>(p);
        ASSERT_EQ(number->GetNumChannels(), static_cast<int32_t>(expected.size()));
        for (uint32_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(number->GetChannel(i), expected[i]);
    }
    root->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootDefaults,
    ::testing::Values(DefaultRow{"Attributes", "Preview In Viewport", "0"},
                      DefaultRow{"Attributes", "Composition Resolution", "0"},
                      DefaultRow{"Attributes", "Width", "0"}, DefaultRow{"Attributes", "Height", "0"},
                      DefaultRow{"Attributes", "Composition Colour", "0.39,0.39,0.39,1"},
                      DefaultRow{"Attributes", "Background Colour", "0,0,0,0"},
                      DefaultRow{"Attributes", "Current Camera", "4"},
                      DefaultRow{"Attributes", "Use Global Nodes", "0"}, DefaultRow{"Information", "Creators", ""},
                      DefaultRow{"Information", "Project Version", ""},
                      DefaultRow{"Perspective Camera", "Perspective Camera Position Z", "-10"},
                      DefaultRow{"Perspective Camera", "Perspective Camera Zoom", "3.2"},
                      DefaultRow{"Perspective Camera", "Up Camera Zoom", "0.2"},
                      DefaultRow{"Perspective Camera", "Orbit Camera Rotation X", "0.4"},
                      DefaultRow{"Perspective Camera", "Orbit Camera Rotation Y", "0.785398"},
                      DefaultRow{"Perspective Camera", "Orbit Camera Distance", "15"},
                      DefaultRow{"Perspective Camera", "Current Camera Focus Node", ""}),
    TestSupport::NameFromLabel());

TEST(BaseRootNode, GroupsComeInDeclarationOrderAndTheCategoryHasNoTime)
{
    auto* root = new BaseRootNode();
    ASSERT_EQ(root->GetNumGroups(), 3u);
    EXPECT_EQ(root->GetGroup(0)->name, "Attributes");
    EXPECT_EQ(root->GetGroup(1)->name, "Information");
    EXPECT_EQ(root->GetGroup(2)->name, "Perspective Camera");
    EXPECT_EQ(root->GetGroup(2)->GetNumProperties(), 26u);
    EXPECT_EQ(root->m_nodeShape, 1);
    root->AddTimeProperties();
    EXPECT_EQ(root->FindGroup("Time"), nullptr);
    EXPECT_EQ(root->GetKeyframeColour(), 0x8A8D8Fu);
    // The viewport state is bound in its own order: left zoom sits after the left position.
    EXPECT_FLOAT_EQ(root->viewportCameraState[2], -10.0f);
    EXPECT_FLOAT_EQ(root->viewportCameraState[10], 0.2f);
    EXPECT_FLOAT_EQ(root->viewportCameraState[24], 15.0f);
    root->Release();
}

TEST(BaseRootNode, LayerColourIsAnOlderNameAndThePreviewIsNotSaved)
{
    auto* root = new BaseRootNode();
    Property* colour = Find(root, "Attributes", "Composition Colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->HasAlias("Layer Colour"));
    EXPECT_FALSE(Find(root, "Attributes", "Preview In Viewport")->transferable);
    EXPECT_TRUE(Find(root, "Attributes", "Width")->transferable);
    root->Release();
}

TEST(BaseRootNode, CurrentCameraBecomesThePlayingCameraInThePlayer)
{
    Document document;
    document.settings.authors = {"Ann", "Bo"};
    auto* root = new BaseRootNode();
    EXPECT_EQ(root->currentCamera, 4);
    ASSERT_TRUE(root->Initialise());
    EXPECT_EQ(root->currentCamera, -1);
    EXPECT_FLOAT_EQ(NumberValue(root, "Attributes", "Current Camera"), -1.0f);
    EXPECT_EQ(root->creators, "Ann, Bo");
    EXPECT_EQ(Find(root, "Information", "Creators")->GetValueString(), "Ann, Bo");
    root->Release();
}

TEST(BaseRootNode, AuthoringHostsKeepTheSavedCamera)
{
    Document document;
    document.hostedByAuthoringApp = true;
    auto* root = new BaseRootNode();
    ASSERT_TRUE(root->Initialise());
    EXPECT_EQ(root->currentCamera, 4);
    root->Release();
}

TEST(BaseRootNode, WithoutADocumentInitialiseChangesNothing)
{
    auto* root = new BaseRootNode();
    Find(root, "Information", "Creators")->SetValueFromString("kept");
    ASSERT_TRUE(root->Initialise());
    EXPECT_EQ(root->currentCamera, 4);
    EXPECT_EQ(root->creators, "kept");
    root->Release();
}

TEST(BaseRootNode, CustomResolutionStartsFromTheOutputSize)
{
    Document document;
    document.settings.outputWidth = 1280;
    document.settings.outputHeight = 720;
    auto* root = new BaseRootNode();
    EXPECT_EQ(root->GetCompositionSize(), std::make_pair(1280, 720));
    SetProperty(root, "Attributes", "Composition Resolution", "1");
    EXPECT_EQ(root->width, 1280);
    EXPECT_EQ(root->height, 720);
    EXPECT_EQ(Find(root, "Attributes", "Width")->GetValueString(), "1280");
    EXPECT_EQ(Find(root, "Attributes", "Height")->GetValueString(), "720");
    EXPECT_EQ(root->GetCompositionSize(), std::make_pair(1280, 720));
    root->Release();
}

TEST(BaseRootNode, CustomResolutionKeepsSetSizes)
{
    Document document;
    auto* root = new BaseRootNode();
    SetProperty(root, "Attributes", "Width", "640");
    SetProperty(root, "Attributes", "Height", "0");
    SetProperty(root, "Attributes", "Composition Resolution", "1");
    EXPECT_EQ(root->width, 640);
    EXPECT_EQ(root->height, 1080);
    EXPECT_EQ(root->GetCompositionSize(), std::make_pair(640, 1080));
    root->Release();
}

TEST(BaseRootNode, CompositionSizeWithoutADocumentIsZero)
{
    auto* root = new BaseRootNode();
    EXPECT_EQ(root->GetCompositionSize(), std::make_pair(0, 0));
    root->Release();
}

struct EditableRow {
    int32_t resolution;
    const char* name;
    bool editable;
};

class RootEditable : public ::testing::TestWithParam<EditableRow> {};

TEST_P(RootEditable, AnswersTheEditableQuery)
{
    auto* root = new BaseRootNode();
    root->compositionResolution = GetParam().resolution;
    Property* p = root->PropertyManager::FindProperty(
        std::string(GetParam().name).rfind("Perspective", 0) == 0 ? "Perspective Camera" : "Attributes",
        GetParam().name);
    ASSERT_NE(p, nullptr);
    PropertyQuery q(PropertyQuery::kEditable, p);
    EXPECT_TRUE(root->GetPropertyUI(q));
    EXPECT_EQ(q.editable, GetParam().editable);
    root->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, RootEditable,
                         ::testing::Values(EditableRow{0, "Width", false}, EditableRow{0, "Height", false},
                                           EditableRow{1, "Width", true}, EditableRow{1, "Height", true},
                                           EditableRow{1, "Perspective Camera Zoom", false},
                                           EditableRow{0, "Background Colour", true}),
                         [](const ::testing::TestParamInfo<EditableRow>& info) {
                             return LettersAndDigits(info.param.name) + "Resolution" +
                                    std::to_string(info.param.resolution);
                         });

struct WidgetRow {
    const char* name;
    int32_t widget;
};

class RootWidgets : public ::testing::TestWithParam<WidgetRow> {};

TEST_P(RootWidgets, AnswersTheWidgetKind)
{
    auto* root = new BaseRootNode();
    // The engine-layer root's switches are answered here too.
    root->AddIntProperty("Attributes", "Dither Output", "0", nullptr);
    root->AddIntProperty("Attributes", "Colour Space", "4", nullptr);
    Property* p = Find(root, "Attributes", GetParam().name);
    ASSERT_NE(p, nullptr);
    PropertyQuery q(PropertyQuery::kWidget, p);
    EXPECT_TRUE(root->GetPropertyUI(q));
    EXPECT_EQ(q.widget, GetParam().widget);
    root->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, RootWidgets,
                         ::testing::Values(WidgetRow{"Use Global Nodes", 8}, WidgetRow{"Dither Output", 8},
                                           WidgetRow{"Current Camera", 4}, WidgetRow{"Colour Space", 4},
                                           WidgetRow{"Composition Resolution", 4},
                                           WidgetRow{"Background Colour", 1}, WidgetRow{"Composition Colour", 1},
                                           WidgetRow{"Preview In Viewport", 27}, WidgetRow{"Width", 25},
                                           WidgetRow{"Height", 25}),
                         TestSupport::NameFromLabel());

TEST(BaseRootNode, EnumerationItemsOfTheRootLists)
{
    auto* root = new BaseRootNode();
    root->AddIntProperty("Attributes", "Composite Blend Mode", "0", nullptr);
    {
        PropertyQuery q(PropertyQuery::kEnumItems, Find(root, "Attributes", "Current Camera"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        ASSERT_EQ(q.enumItems.count, 6u);
        EXPECT_EQ(q.enumItems[0].value, -1);
        EXPECT_EQ(q.enumItems[0].label, "Current Playing Camera");
        EXPECT_EQ(q.enumItems[5].value, 4);
        EXPECT_EQ(q.enumItems[5].label, "Orbit View");
        EXPECT_TRUE(q.enumFlag);
    }
    {
        PropertyQuery q(PropertyQuery::kEnumItems, Find(root, "Attributes", "Composite Blend Mode"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        ASSERT_EQ(q.enumItems.count, 11u);
        EXPECT_EQ(q.enumItems[9].label, "Do Not Render");
        EXPECT_EQ(q.enumItems[10].label, "Composition - With Alpha Channel");
        EXPECT_FALSE(q.enumFlag);
    }
    {
        PropertyQuery q(PropertyQuery::kEnumItems, Find(root, "Attributes", "Preview In Viewport"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        ASSERT_EQ(q.enumItems.count, 4u);
        EXPECT_EQ(q.enumItems[3].label, "Alpha");
    }
    root->Release();
}

TEST(BaseRootNode, OtherQueryAnswers)
{
    auto* root = new BaseRootNode();
    {
        PropertyQuery q(PropertyQuery::kAnimatable, Find(root, "Attributes", "Composition Colour"));
        q.animatable = true;
        ASSERT_TRUE(root->GetPropertyUI(q));
        EXPECT_FALSE(q.animatable);
    }
    {
        PropertyQuery q(PropertyQuery::kAnimatable, Find(root, "Attributes", "Background Colour"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        EXPECT_TRUE(q.animatable);
    }
    {
        PropertyQuery q(PropertyQuery::kComputedValue, Find(root, "Information", "Project Version"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        EXPECT_TRUE(q.computedValue);
    }
    {
        PropertyQuery q(PropertyQuery::kExposureMask, Find(root, "Attributes", "Composition Colour"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        EXPECT_EQ(q.exposureMask, 0);
    }
    {
        PropertyQuery q(PropertyQuery::kIndent, Find(root, "Attributes", "Height"));
        ASSERT_TRUE(root->GetPropertyUI(q));
        EXPECT_EQ(q.indent, 1);
    }
    root->Release();
}

TEST(BaseRootNode, CompositionColourPacksTheLayerColour)
{
    Layer* layer = new Layer();
    auto* root = new BaseRootNode();
    layer->AddNode(root);
    SetProperty(root, "Attributes", "Composition Colour", "0.39,0.39,0.39,1.0");
    EXPECT_EQ(static_cast<uint32_t>(layer->colour), 0xFF636363u);
    SetProperty(root, "Attributes", "Composition Colour", "2.0,-1,0.5,0.25");
    EXPECT_EQ(static_cast<uint32_t>(layer->colour), 0xFF7F00FFu);
    root->Release();
    layer->Release();
}

TEST(BaseRootNode, UseGlobalNodesSetsTheLayerSwitch)
{
    Layer* layer = new Layer();
    auto* root = new BaseRootNode();
    layer->AddNode(root);
    SetProperty(root, "Attributes", "Use Global Nodes", "1");
    EXPECT_TRUE(layer->useGlobalNodes);
    SetProperty(root, "Attributes", "Use Global Nodes", "0");
    EXPECT_FALSE(layer->useGlobalNodes);
    root->Release();
    layer->Release();
}

TEST(BaseRootNode, FocusNodeTextIsResetEvenForAnUnknownNode)
{
    Layer* layer = new Layer();
    auto* root = new BaseRootNode();
    layer->AddNode(root);
    Property* focus = Find(root, "Perspective Camera", "Current Camera Focus Node");
    focus->SetValueFromString("00000000-0000-0000-0000-00000000DEAD");
    root->OnPropertyChanged(focus);
    EXPECT_EQ(focus->GetValueString(), "");
    EXPECT_EQ(root->focusNode, "");
    root->Release();
    layer->Release();
}

TEST(BaseRootNode, CreatorsAlwaysFollowTheDocument)
{
    Document document;
    document.settings.authors = {"Kai"};
    auto* root = new BaseRootNode();
    Property* creators = Find(root, "Information", "Creators");
    creators->SetValueFromString("someone else");
    root->OnPropertyChanged(creators);
    EXPECT_EQ(creators->GetValueString(), "Kai");
    root->Release();
}

TEST(BaseRootNode, PreviewToggleWithModeOneTwice)
{
    Layer* layer = new Layer();
    auto* root = new BaseRootNode();
    root->SetGuid("ROOT-GUID");
    layer->AddNode(root);
    LayerChangeEvent undo;
    EXPECT_TRUE(root->TogglePreviewInViewport(1, &undo));
    EXPECT_EQ(root->previewInViewport, 2);
    EXPECT_TRUE(root->IsPreviewInViewport());
    EXPECT_EQ(layer->GetPreviewNodeGuid(), "ROOT-GUID");
    ASSERT_EQ(undo.nodes.size(), 1u);
    EXPECT_EQ(undo.nodes[0], root);
    EXPECT_EQ(undo.changeKind, 3);
    EXPECT_TRUE(root->TogglePreviewInViewport(1, nullptr));
    EXPECT_EQ(root->previewInViewport, 0);
    EXPECT_FALSE(root->IsPreviewInViewportOn());
    EXPECT_EQ(layer->GetPreviewNodeGuid(), "");
    root->Release();
    layer->Release();
}

TEST(BaseRootNode, PreviewToggleWithModeMinusOneSwitchesOff)
{
    Layer* layer = new Layer();
    auto* root = new BaseRootNode();
    root->SetGuid("R");
    layer->AddNode(root);
    EXPECT_FALSE(root->TogglePreviewInViewport(-1, nullptr));
    EXPECT_EQ(root->previewInViewport, 0);
    ASSERT_TRUE(root->TogglePreviewInViewport(2, nullptr));
    EXPECT_EQ(root->previewInViewport, 3);
    // The layer's own switch-off path goes through the node interface.
    EXPECT_TRUE(layer->ClearViewportPreview(nullptr, nullptr));
    EXPECT_EQ(root->previewInViewport, 0);
    EXPECT_EQ(layer->GetPreviewNodeGuid(), "");
    root->Release();
    layer->Release();
}

TEST(BaseRootNode, DependentPropertiesOfTheResolutionAndTheCamera)
{
    Document document;
    RecordingListener listener;
    document.SetEventListener(&listener);
    auto* root = new BaseRootNode();
    DependencyList list;
    EXPECT_FALSE(root->CollectDependentProperties(nullptr, &list));
    EXPECT_FALSE(root->CollectDependentProperties(Find(root, "Attributes", "Width"), nullptr));
    root->GetDependentProperties(Find(root, "Attributes", "Composition Resolution"), &list);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].second->name, "Width");
    EXPECT_EQ(list.entries[1].second->name, "Height");
    EXPECT_EQ(list.entries[0].first, root);
    EXPECT_TRUE(listener.types.empty());
    root->CollectDependentProperties(Find(root, "Attributes", "Current Camera"), &list);
    ASSERT_EQ(listener.types.size(), 1u);
    EXPECT_EQ(listener.types[0], EventType::ToolbarsMenusChanged);
    EXPECT_EQ(listener.senders[0], root);
    document.SetEventListener(nullptr);
    root->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
