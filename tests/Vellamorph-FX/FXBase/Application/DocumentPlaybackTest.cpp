#include "Vellamorph-FX/FXBase/Application/CommsManager.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentExposedProperties.h"
#include "Vellamorph-FX/FXBase/Application/RenderLink.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

struct ExposedCase {
    const char* name;
    bool selectLayersSeparately;
    bool hosted;
    const char* expectedName;  // null: no layer entry
};

class ExposedLayerEntry : public ::testing::TestWithParam<ExposedCase> {};

TEST_P(ExposedLayerEntry, RebuildMakesTheLayerEntry)
{
    const ExposedCase& c = GetParam();
    Document document;
    document.settings.selectLayersSeparately = c.selectLayersSeparately;
    document.hostedByAuthoringApp = c.hosted;
    // Twice: a rebuild replaces the list.
    document.RebuildExposedProperties();
    document.RebuildExposedProperties();
    if (!c.expectedName) {
        EXPECT_TRUE(document.exposedProperties.empty());
        EXPECT_EQ(document.FindExposedLayerProperty(), nullptr);
        return;
    }
    ASSERT_EQ(document.exposedProperties.size(), 1u);
    Document::ExposedLayerProperty* entry = document.FindExposedLayerProperty();
    ASSERT_EQ(entry, document.exposedProperties[0]);
    EXPECT_EQ(entry->GetKind(), 1);
    EXPECT_EQ(entry->uniqueId, "layerlayerlayer");
    EXPECT_EQ(entry->name, c.expectedName);
    EXPECT_EQ(entry->groupName, "");
    EXPECT_EQ(entry->layerIndex, 0);
    EXPECT_TRUE(entry->bindings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExposedLayerEntry,
    ::testing::Values(ExposedCase{"Player", true, false, "Tarvo Layer"},
                      ExposedCase{"Hosted", true, true, "Tarvo Layer (Layer switching disabled when running in Zarodev)"},
                      ExposedCase{"LayersTogether", false, false, nullptr}),
    Vellamorph::TestSupport::NameFromLabel());

class SlaveComms : public CommsManager {
public:
    SlaveComms() { SetInstance(this); }
    ~SlaveComms() override { SetInstance(nullptr); }
    void BroadcastNodeUpdate(Node*) override {}
    void BroadcastNodeState(Node*) override {}
    void SendRenderSlaveFrame(uint32_t frame, double seconds, double step) override
    {
        frames.push_back({double(frame), seconds, step});
    }
    std::vector<std::vector<double>> frames;
};

TEST(RenderLink, WithoutServerNothingIsSent)
{
    RenderLink link;
    EXPECT_FALSE(link.AddTimeRecord(1.0, 0.04));
    EXPECT_EQ(link.frameNumber, 0u);
}

TEST(RenderLink, FramesAreNumberedForTheSlaves)
{
    SlaveComms comms;
    RenderLink link;
    EXPECT_TRUE(link.AddTimeRecord(1.0, 0.04));
    EXPECT_TRUE(link.AddTimeRecord(1.04, 0.04));
    ASSERT_EQ(comms.frames.size(), 2u);
    EXPECT_EQ(comms.frames[0], (std::vector<double>{0.0, 1.0, 0.04}));
    EXPECT_EQ(comms.frames[1], (std::vector<double>{1.0, 1.04, 0.04}));
}

TEST(RenderLink, DefaultFrameSettings)
{
    RenderLink link;
    EXPECT_EQ(link.state, 0);
    EXPECT_FALSE(link.frameSettings.enabled);
    EXPECT_EQ(link.frameSettings.values[0], 1);
    EXPECT_EQ(link.frameSettings.values[1], 1);
    EXPECT_EQ(link.frameSettings.values[2], 1);
    EXPECT_EQ(link.frameSettings.fraction, 0.0f);
}

TEST(DocumentCopy, CopiesScenesAndTimeBase)
{
    Document source;
    source.SetTimeBase(3000);
    for (const char* name : {"One", "Two"}) {
        auto* scene = new Scene();
        scene->SetName(name);
        source.AddScene(scene);
        scene->Release();
    }
    Document copy;
    EXPECT_TRUE(copy.CopyContentFrom(source));
    EXPECT_EQ(copy.GetTimeBase(), 3000);
    ASSERT_EQ(copy.GetNumScenes(), 2u);
    EXPECT_EQ(copy.GetScene(0)->name, "One");
    EXPECT_EQ(copy.GetScene(1)->name, "Two");
    EXPECT_NE(copy.GetScene(0), source.GetScene(0));
    EXPECT_EQ(copy.GetScene(0)->GetDocument(), &copy);
    EXPECT_FALSE(copy.CopyContentFrom(copy));
}

} // namespace
} // namespace Vellamorph::FXBase
