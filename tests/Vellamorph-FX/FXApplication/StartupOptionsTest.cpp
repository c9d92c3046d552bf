#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include "FakeRenderDevice.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::FakeAdapter;
using TestSupport::FakeRenderDevice;

struct SelectCase {
    const char* name;
    std::vector<FakeAdapter> adapters;
    std::string adapterName, displayName;  // before
    int32_t adapter, display, keyDisplay;
    std::string wantAdapterName, wantDisplayName;
    std::array<int32_t, 4> wantRect;
    int32_t wantKey;
};

const FakeAdapter kTwoOutputs{"GPU A (0)", {{"DISPLAY1", 0, 0, 1920, 1080}, {"DISPLAY2", 1920, 0, 3840, 1080}}};
const FakeAdapter kOneOutput{"GPU B (1)", {{"MONITOR", 0, 0, 2560, 1440}}};
const FakeAdapter kNoOutputs{"GPU C (2)", {}};

class SelectOutputs : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectOutputs, ChoosesAdapterDisplayAndKeyDisplay)
{
    const SelectCase& c = GetParam();
    FakeRenderDevice::Adapters() = c.adapters;
    auto device = std::make_unique<FakeRenderDevice>();
    StartupOptions options;
    options.adapterName = c.adapterName;
    options.displayName = c.displayName;
    options.SelectOutputs(c.adapter, c.display, c.keyDisplay);
    EXPECT_EQ(options.adapterName, c.wantAdapterName);
    EXPECT_EQ(options.displayName, c.wantDisplayName);
    EXPECT_EQ(options.displayRect, c.wantRect);
    EXPECT_EQ(options.keyDisplayIndex, c.wantKey);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectOutputs,
    ::testing::Values(
        // "+monitor" 1 without the dialog: the second output of the first adapter.
        SelectCase{"Monitor1TwoOutputs", {kTwoOutputs}, "", "", -1, 1, -1, "", "DISPLAY2", {1920, 0, 3840, 1080}, 0},
        // A single output: nothing new is selected and the rectangle stays zero.
        SelectCase{"Monitor1OneOutput", {kOneOutput}, "", "", -1, 1, -1, "", "", {0, 0, 0, 0}, 0},
        SelectCase{"DefaultsTakeFirstOutput", {kTwoOutputs}, "", "", -1, -1, -1, "", "DISPLAY1", {0, 0, 1920, 1080}, 1},
        // Names held from an earlier run choose by name; the last equal adapter wins.
        SelectCase{"ByName", {kOneOutput, kTwoOutputs}, "GPU A (0)", "DISPLAY2", -1, -1, -1, "GPU A (0)", "DISPLAY2",
                   {1920, 0, 3840, 1080}, 0},
        SelectCase{"AdapterIndexSetsName", {kTwoOutputs, kOneOutput}, "", "", 1, 0, 0, "GPU B (1)", "MONITOR",
                   {0, 0, 2560, 1440}, 0},
        // Dialog positions refer to the first adapter's outputs but apply to the chosen one.
        SelectCase{"PositionsApplyToChosenAdapter", {kOneOutput, kTwoOutputs}, "", "", 1, 1, 0, "GPU A (0)",
                   "DISPLAY2", {1920, 0, 3840, 1080}, 0},
        SelectCase{"MissingAdapterEmptiesName", {kTwoOutputs}, "old", "kept", 5, 0, -1, "", "kept", {0, 0, 0, 0}, -1},
        SelectCase{"AdapterWithoutOutputs", {kNoOutputs}, "", "", -1, -1, -1, "", "", {0, 0, 0, 0}, 0}),
    Vellamorph::TestSupport::NameFromLabel());

TEST(SelectOutputsWithout, ARenderDeviceChangesNothing)
{
    ASSERT_EQ(Core::BaseRenderDevice::GetInstance(), nullptr);
    StartupOptions options;
    options.keyDisplayIndex = 7;
    options.SelectOutputs(-1, 1, -1);
    EXPECT_EQ(options.keyDisplayIndex, 7);
    EXPECT_EQ(options.displayName, "");
}

TEST(SelectOutputsWithout, AdaptersOnlyFreesTheList)
{
    FakeRenderDevice::Adapters().clear();
    FakeRenderDevice device;
    StartupOptions options;
    options.headless = true;
    options.keyDisplayIndex = 3;
    options.SelectOutputs(-1, -1, -1);
    EXPECT_EQ(options.keyDisplayIndex, 3);
    EXPECT_TRUE(device.enumeratedHeadless);
}

} // namespace
} // namespace Vellamorph::FXApplication
