#include "PluginFwd/Source/FwdNodeHierarchy.h"
#include "PluginFwd/Source/RegisterFactoryCatalogues.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ResetRefineEvent.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"
#include "tests/Vellamorph-FX/FXBase/Effect/RootTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vellamorph::FwdFX {
namespace {

constexpr uint32_t kRGBA8 = 28;

using FXBase::RootDoubles::SetProperty;

FwdNodeHierarchy* CreateRoot()
{
    FXBase::Factory factory;
    RegisterFactoryCatalogues(factory);
    return dynamic_cast<FwdNodeHierarchy*>(factory.CreateEffect(FwdNodeHierarchy::kClassId));
}

// A new layer holding a root from the catalogue; the layer keeps the only reference.
FXBase::Layer* NewLayerWithRoot(FwdNodeHierarchy** root)
{
    *root = CreateRoot();
    auto* layer = new FXBase::Layer();
    if (*root) {
        layer->AddNode(*root);
        (*root)->Release();
    }
    return layer;
}

TEST(FwdNodeHierarchyCatalogue, TheRootIsListedAndCreatedByItsClassId)
{
    FXBase::Factory factory;
    RegisterFactoryCatalogues(factory);
    EXPECT_EQ(factory.name, "PluginFwd");
    EXPECT_TRUE(factory.HasRenderDeviceCreator());
    ASSERT_EQ(factory.GetNumEffects(), 1u);
    const FXBase::ClassInfo* info = factory.GetEffectClass(0);
    EXPECT_EQ(info->classId, "D8716FA9-188C-4B31-BF77-BD48D6BF39B0");
    EXPECT_EQ(info->name, "Root");
    EXPECT_EQ(info->category, "Test");
    EXPECT_EQ(info->colour, 0x0042FF);
    EXPECT_EQ(info->secondClassId, "AF6C4995-3A05-4062-BA89-7160521F6ED7");
    FXBase::Node* node = factory.CreateEffect("d8716fa9-188c-4b31-bf77-bd48d6bf39b0");
    auto* root = dynamic_cast<FwdNodeHierarchy*>(node);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->classInfo.classId, FwdNodeHierarchy::kClassId);
    EXPECT_EQ(root->m_name, "Root");
    EXPECT_EQ(root->GetKeyframeColour(), 0x8A8D8Fu);
    EXPECT_EQ(root->GetEngineNode(), &root->GetScene().GetRoot());
    EXPECT_EQ(root->GetEngineScene(), &root->GetScene());
    EXPECT_EQ(root->GetRenderContext() != nullptr, true);
    node->Release();
}

struct DefaultRow {
    const char* name;
    const char* alias;
    float value;
};

class FwdRootDefaults : public ::testing::TestWithParam<DefaultRow> {};

TEST_P(FwdRootDefaults, DeclaredWithDefaultAndOlderName)
{
    FwdNodeHierarchy* root = CreateRoot();
    FXBase::Property* p = root->PropertyManager::FindProperty("Attributes", GetParam().name);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(std::strtof(p->GetValueString().c_str(), nullptr), GetParam().value);
    if (GetParam().alias[0]) {
        EXPECT_TRUE(p->HasAlias(GetParam().alias));
    }
    root->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, FwdRootDefaults,
                         ::testing::Values(DefaultRow{"Deferred Rendering", "", 0},
                                           DefaultRow{"High Dynamic Range", "", 0},
                                           DefaultRow{"Dither Output", "Dither High Dynamic Range", 0},
                                           DefaultRow{"Antialiasing", "", 0},
                                           DefaultRow{"Colour Space", "Linear-Space Lighting", 4},
                                           DefaultRow{"Composite Blend Mode", "", 0},
                                           DefaultRow{"Composition Alpha", "Layer Alpha", 1},
                                           DefaultRow{"Output Premultiplied Alpha", "", 1},
                                           DefaultRow{"Antialiasing - Blend-Aware", "", 0},
                                           DefaultRow{"Output Render Layers Side By Side", "Output Layers Side By Side", 0},
                                           DefaultRow{"Flip All Polygon Culling", "", 0}),
                         TestSupport::NameFromLabel());

TEST(FwdNodeHierarchy, PreviewIsNotSavedAndTheBaseAnswersTheSwitches)
{
    FwdNodeHierarchy* root = CreateRoot();
    EXPECT_FALSE(root->PropertyManager::FindProperty("Attributes", "Preview In Viewport")->transferable);
    FXBase::PropertyQuery q(FXBase::PropertyQuery::kWidget,
                            root->PropertyManager::FindProperty("Attributes", "Flip All Polygon Culling"));
    ASSERT_TRUE(root->GetPropertyUI(q));
    EXPECT_EQ(q.widget, FXBase::PropertyQuery::kWidgetCheckbox);
    FXBase::DependencyList list;
    EXPECT_TRUE(root->CollectDependentProperties(root->PropertyManager::FindProperty("Attributes", "Antialiasing"),
                                                 &list));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].second->name, "Antialiasing - Blend-Aware");
    root->Release();
}

struct ColourSpaceRow {
    int32_t space;
    int32_t working;
    int32_t codes[3];
};

class FwdColourSpace : public ::testing::TestWithParam<ColourSpaceRow> {};

TEST_P(FwdColourSpace, CodesHandedToTheScene)
{
    int32_t codes[3] = {-9, -9, -9};
    FwdNodeHierarchy::GetColourSpaceCodes(GetParam().space, GetParam().working, codes);
    EXPECT_EQ(codes[0], GetParam().codes[0]);
    EXPECT_EQ(codes[1], GetParam().codes[1]);
    EXPECT_EQ(codes[2], GetParam().codes[2]);
}

INSTANTIATE_TEST_SUITE_P(Table, FwdColourSpace,
                         ::testing::Values(ColourSpaceRow{0, 2, {0, 0, 2}}, ColourSpaceRow{1, 2, {1, 0, 2}},
                                           ColourSpaceRow{2, 1, {1, 1, 1}}, ColourSpaceRow{3, 0, {2, 2, 0}},
                                           ColourSpaceRow{4, 2, {2, 2, 2}}, ColourSpaceRow{7, 1, {1, 1, 1}}),
                         [](const ::testing::TestParamInfo<ColourSpaceRow>& info) {
                             return "Space" + std::to_string(info.param.space) + "Working" +
                                    std::to_string(info.param.working);
                         });

TEST(FwdNodeHierarchy, CustomSizesAreFittedIntoTheOutput)
{
    int32_t w = 1920, h = 1080;
    FwdNodeHierarchy::FitToOutput(w, h, 1280, 1024);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    w = 1080;
    h = 1920;
    FwdNodeHierarchy::FitToOutput(w, h, 1280, 1024);
    EXPECT_EQ(w, 576);
    EXPECT_EQ(h, 1024);
}

TEST(FwdNodeHierarchy, EventsRequestSceneResets)
{
    FwdNodeHierarchy* root = CreateRoot();
    FXBase::MouseEvent mouse;
    root->HandleEvent(&mouse);
    EXPECT_EQ(root->pendingSceneReset, 1);
    FXBase::ResetRefineEvent refine;
    root->HandleEvent(&refine);
    EXPECT_EQ(root->pendingSceneReset, 0);
    root->GetScene().refinementLevel = 3;
    FXBase::RenderContext frame;
    root->PrepareRender(frame);
    EXPECT_EQ(root->pendingSceneReset, -1);
    EXPECT_EQ(root->GetScene().refinementLevel, 0);
    root->GetScene().refinementLevel = 2;
    FXBase::OutOfRangeEvent outOfRange;
    root->HandleEvent(&outOfRange);
    EXPECT_EQ(root->GetScene().refinementLevel, 0);
    root->Release();
}

TEST(FwdNodeHierarchy, RendersWithoutDocumentOrDevice)
{
    FwdNodeHierarchy* root = nullptr;
    FXBase::Layer* layer = NewLayerWithRoot(&root);
    ASSERT_NE(root, nullptr);
    FXBase::RenderContext frame;
    frame.localTime = 250.0;
    layer->Render(frame);
    EXPECT_DOUBLE_EQ(root->GetRenderContext()->time, 2.5);
    EXPECT_EQ(root->renderedFrames, 1);
    EXPECT_EQ(root->GetScene().clearAll, 1);
    // Fewer than three frames: the graph was rebuilt with the viewport views under the root.
    EXPECT_EQ(root->GetScene().GetRoot().GetNumChildren(), 5u);
    layer->Release();
}

class FwdNodeHierarchyRender : public TestSupport::D3D11DeviceTest {
protected:
    void TearDown() override
    {
        if (target)
            target->Release();
        D3D11DeviceTest::TearDown();
    }

    // A black square target of this side, pushed as the device's output.
    void PushBlackTarget(uint32_t side)
    {
        target = new D3D11::RenderTarget();
        targetSide = side;
        ASSERT_TRUE(target->Create(side, side, kRGBA8, 1));
        target->Clear(0xFF000000);
        D3D11::RenderTarget* targets[] = {target};
        device->PushRenderTargets(targets, 1, nullptr, false);
    }

    std::vector<uint8_t> ReadTarget()
    {
        return ReadTexture(target->GetTexture()->GetTexture(), targetSide, targetSide, kRGBA8, 4);
    }

    // Every texel of the 4x4 target holds the background colour 0.2, 0.4, 0.6, opaque.
    void ExpectBackgroundEverywhere()
    {
        const std::vector<uint8_t> bytes = ReadTarget();
        ASSERT_EQ(bytes.size(), 64u);
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_NEAR(bytes[i * 4 + 0], 51, 1) << i;
            EXPECT_NEAR(bytes[i * 4 + 1], 102, 1) << i;
            EXPECT_NEAR(bytes[i * 4 + 2], 153, 1) << i;
            EXPECT_EQ(bytes[i * 4 + 3], 255) << i;
        }
    }

    D3D11::RenderTarget* target = nullptr;
    uint32_t targetSide = 0;
};

TEST_F(FwdNodeHierarchyRender, AFrameClearsTheTargetToTheBackgroundColour)
{
    FXBase::Document document;
    FwdNodeHierarchy* root = nullptr;
    FXBase::Layer* layer = NewLayerWithRoot(&root);
    ASSERT_NE(root, nullptr);
    layer->RebuildHierarchy(false, false);
    ASSERT_TRUE(root->Initialise());
    SetProperty(root, "Attributes", "Background Colour", "0.2,0.4,0.6,1.0");

    ASSERT_NO_FATAL_FAILURE(PushBlackTarget(4));

    FXBase::RenderContext frame;
    frame.localTime = 6000.0;
    frame.documentTime = 6000.0;
    layer->Render(frame);
    device->PopRenderTargets();

    EXPECT_DOUBLE_EQ(root->GetRenderContext()->time, 1.0);
    EXPECT_EQ(root->GetRenderContext()->renderRect[2], 4);
    EXPECT_EQ(root->GetRenderContext()->renderRect[3], 4);
    EXPECT_EQ(device->renderWidth, 1920);  // the document's output size
    ExpectBackgroundEverywhere();
    layer->Release();
}

// A project whose one layer holds only its root, with a background colour.
std::string RootProject()
{
    return std::string("<Vellamorph version=\"1\" timeBase=\"6000\">\r\n"
                       "<Scene name=\"S\" id=\"1\">\r\n"
                       "<Layer name=\"L\" expanded=\"1\" visible=\"1\" solo=\"0\" guid=\"LAYER\">\r\n"
                       "<Time>\r\n<Segment start=\"0\" end=\"60000\" uid=\"1\"/>\r\n</Time>\r\n"
                       "<Effect classId=\"D8716FA9-188C-4B31-BF77-BD48D6BF39B0\" expanded=\"0\" visible=\"1\" "
                       "name=\"Root\" guid=\"ROOT\" rect=\"0 0 100 30\" >\r\n"
                       "<PropertyManager>\r\n<GRP name=\"Attributes\" expand=\"1\">\r\n"
                       "<PRP name=\"Background Colour\" propertyType=\"1\" numChannels=\"4\" locked=\"0\" "
                       "groupVisible=\"1\" instance=\"0\" value=\"0.2,0.4,0.6,1.0\"/>\r\n"
                       "<PRP name=\"Layer Colour\" propertyType=\"1\" numChannels=\"4\" locked=\"0\" "
                       "groupVisible=\"1\" instance=\"0\" value=\"1.0,0.0,0.0,1.0\"/>\r\n"
                       "</GRP>\r\n</PropertyManager>\r\n</Effect>\r\n</Layer>\r\n</Scene>\r\n</Vellamorph>\r\n");
}

TEST_F(FwdNodeHierarchyRender, ALoadedLayerRendersItsBackgroundColour)
{
    auto* registry = new FXBase::FactoryManager();
    auto* factory = new FXBase::Factory();
    RegisterFactoryCatalogues(*factory);
    registry->AddFactory(factory);
    auto* document = new FXBase::Document();
    document->Initialise();
    const std::string text = RootProject();
    {
        FXBase::DocumentLoadContext context;
        ASSERT_TRUE(FXBase::LoadProjectScript(&context, document, text.data(), text.size(),
                                              FXBase::DocXmlInterface::Default));
    }
    ASSERT_EQ(document->GetNumScenes(), 1u);
    ASSERT_EQ(document->GetScene(0)->GetNumLayers(), 1u);
    FXBase::Layer* layer = document->GetScene(0)->GetLayer(0);
    auto* root = dynamic_cast<FwdNodeHierarchy*>(layer->GetRootNode());
    ASSERT_NE(root, nullptr);
    layer->RebuildHierarchy(false, false);
    root->Initialise();
    EXPECT_EQ(root->currentCamera, -1);
    EXPECT_FLOAT_EQ(root->compositionColour[0], 1.0f);  // stored under the older name

    ASSERT_NO_FATAL_FAILURE(PushBlackTarget(4));
    FXBase::RenderContext frame;
    frame.localTime = 3000.0;
    layer->Render(frame);
    device->PopRenderTargets();

    EXPECT_DOUBLE_EQ(root->GetRenderContext()->time, 0.5);
    ExpectBackgroundEverywhere();
    delete document;
    registry->Release();
}

TEST_F(FwdNodeHierarchyRender, CustomResolutionIsClampedAndSideBySideHalvesTheWidth)
{
    FXBase::Document document;
    document.settings.outputResizeMode = 1;
    FwdNodeHierarchy* root = nullptr;
    FXBase::Layer* layer = NewLayerWithRoot(&root);
    ASSERT_NE(root, nullptr);
    SetProperty(root, "Attributes", "Width", "2");
    SetProperty(root, "Attributes", "Height", "20000");
    SetProperty(root, "Attributes", "Composition Resolution", "1");
    SetProperty(root, "Attributes", "Output Render Layers Side By Side", "1");
    FXBase::RenderContext frame;
    layer->Render(frame);
    EXPECT_EQ(device->renderWidth, 4);
    EXPECT_EQ(device->renderHeight, 16384);
    EXPECT_EQ(root->GetRenderContext()->renderRect[2], 2);
    EXPECT_EQ(root->GetRenderContext()->renderRect[3], 16384);
    layer->Release();
}

TEST_F(FwdNodeHierarchyRender, DoNotRenderLeavesTheTarget)
{
    FwdNodeHierarchy* root = nullptr;
    FXBase::Layer* layer = NewLayerWithRoot(&root);
    ASSERT_NE(root, nullptr);
    SetProperty(root, "Attributes", "Background Colour", "1,1,1,1");
    SetProperty(root, "Attributes", "Composite Blend Mode", "9");
    ASSERT_NO_FATAL_FAILURE(PushBlackTarget(2));
    FXBase::RenderContext frame;
    layer->Render(frame);
    device->PopRenderTargets();
    const std::vector<uint8_t> bytes = ReadTarget();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(root->renderedFrames, 1);
    layer->Release();
}

} // namespace
} // namespace Vellamorph::FwdFX
