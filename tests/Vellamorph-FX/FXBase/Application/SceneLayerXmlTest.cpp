#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/DocumentTreeSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace TreeDoubles;

class SceneLayerXml : public ::testing::Test {
protected:
    SceneLayerXml()
    {
        registry->AddFactory(NodeDoubles::NewTestFactory());
        document.factoryManager = registry;
    }
    ~SceneLayerXml() override { registry->Release(); }

    Document document;
    FactoryManager* registry = new FactoryManager();
};

TEST_F(SceneLayerXml, ASceneWithALayerReadsBack)
{
    Scene::SetIdCounter(3);
    NodeDoubles::MemoryLoad load(std::string("<Scene name=\"Main &quot;S&quot;\" progress=\"1\" id=\"41\">"
                                             "<GlobalNodes/>"
                                             "<Layer name=\"L\" expanded=\"1\" visible=\"0\" solo=\"1\" guid=\"G\" "
                                             "colour=\"-5\"><Time><Segment start=\"10\" end=\"90\"/></Time>"
                                             "<Effect classId=\"") +
                                 NodeDoubles::kTestClassId +
                                 "\" name=\"N\" guid=\"NG\"></Effect>"
                                 "<Effect classId=\"99999999-0000-0000-0000-000000000000\"/>"
                                 "<Instance/></Layer></Scene>");
    ASSERT_TRUE(load.parsed);
    auto* scene = new Scene();
    TestSupport::LogCapture log;
    ASSERT_TRUE(scene->LoadXml(&load.context));
    EXPECT_EQ(scene->name, "Main \"S\"");
    EXPECT_TRUE(scene->progress);
    EXPECT_EQ(scene->id, 41);
    EXPECT_EQ(Scene::GetIdCounter(), 42);
    ASSERT_EQ(scene->GetNumLayers(), 1u);
    Layer* layer = scene->GetLayer(0);
    EXPECT_EQ(layer->name, "L");
    EXPECT_TRUE(layer->expanded);
    EXPECT_FALSE(layer->visible);
    EXPECT_TRUE(layer->solo);
    EXPECT_EQ(layer->colour, -5);
    EXPECT_EQ(scene->FindLayerByGuid("G"), layer);
    EXPECT_EQ(layer->time.GetStart(), 10);
    EXPECT_EQ(layer->time.GetEnd(), 90);
    ASSERT_EQ(layer->GetNumNodes(), 1u);
    EXPECT_EQ(layer->GetNode(0)->m_guid, "NG");
    EXPECT_EQ(layer->GetNode(0)->GetRefCount(), 1);
    EXPECT_TRUE(log.Contains("unable to create effect"));
    EXPECT_TRUE(log.Contains("unable to load instance"));
    scene->Release();
}

TEST_F(SceneLayerXml, ALayerWithoutAGuidGetsANewOne)
{
    NodeDoubles::MemoryLoad load("<Layer name=\"L\" expanded=\"0\" visible=\"1\"/>");
    auto* layer = new Layer();
    ASSERT_TRUE(layer->LoadXml(&load.context));
    EXPECT_EQ(layer->guid.size(), 36u);
    EXPECT_EQ(layer->colour, Layer::kDefaultColour);
    layer->Release();
}

struct BadCase {
    const char* name;
    const char* xml;
    bool scene;  // otherwise read as a layer
    const char* message;
};

class SceneLayerBadXml : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneLayerBadXml, IsRefusedWithALogLine)
{
    const BadCase& c = GetParam();
    NodeDoubles::MemoryLoad load(c.xml);
    TestSupport::LogCapture log;
    bool ok = true;
    if (c.scene) {
        auto* scene = new Scene();
        ok = scene->LoadXml(&load.context);
        scene->Release();
    } else {
        auto* layer = new Layer();
        ok = layer->LoadXml(&load.context);
        layer->Release();
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains(c.message)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SceneLayerXml, SceneLayerBadXml,
    ::testing::Values(BadCase{"SceneWithoutName", "<Scene id=\"3\"/>", true, "unable to find name attribute"},
                      BadCase{"SceneWithBadLayer", "<Scene name=\"S\"><Layer name=\"L\"/></Scene>", true,
                              "unable to load layer"},
                      BadCase{"LayerWithoutVisible", "<Layer name=\"L\" expanded=\"0\"/>", false,
                              "invalid layer node"},
                      BadCase{"LayerWithoutName", "<Layer expanded=\"0\" visible=\"1\"/>", false,
                              "invalid layer node"},
                      BadCase{"NoElement", "not xml at all", false, "invalid xmlNode"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLayerXmlContext, AMissingContextIsRefused)
{
    TestSupport::LogCapture log;
    auto* scene = new Scene();
    EXPECT_FALSE(scene->LoadXml(nullptr));
    auto* layer = new Layer();
    EXPECT_FALSE(layer->LoadXml(nullptr));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid loadContext");
    EXPECT_EQ(log.records[1].message, "invalid loadContext");
    scene->Release();
    layer->Release();
}

TEST(SceneIds, AHugeLoadedIdDoesNotWrapTheCounter)
{
    Scene::SetIdCounter(5);
    Scene::NoteLoadedId(2147483647);
    EXPECT_EQ(Scene::GetIdCounter(), 2147483647);
}

} // namespace
} // namespace Vellamorph::FXBase
