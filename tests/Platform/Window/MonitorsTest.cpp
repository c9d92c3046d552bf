#include "Platform/Window/Monitors.h"

#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

namespace Vellamorph::Platform {
namespace {

struct PointCase {
    const char* name;
    int32_t x, y;
    MonitorId want;
};

class MonitorFromPointTest : public ::testing::TestWithParam<PointCase> {
protected:
    void SetUp() override
    {
        SetSimulatedMonitors({{{0, 0, 1920, 1080}, 1920, 1080}, {{1920, -200, 4480, 1240}, 2560, 1440}});
    }
    void TearDown() override { ClearSimulatedMonitors(); }
};

TEST_P(MonitorFromPointTest, FindsTheMonitorUnderThePoint)
{
    EXPECT_EQ(MonitorFromPoint(GetParam().x, GetParam().y), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, MonitorFromPointTest,
                         ::testing::Values(PointCase{"Primary", 960, 540, 0}, PointCase{"RightEdgeIsNext", 1920, 0, 1},
                                           PointCase{"Above", 2000, -100, 1}, PointCase{"Outside", -5, 0, kNoMonitor},
                                           PointCase{"BelowAll", 100, 2000, kNoMonitor}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(Monitors, RectanglesModesAndThePrimary)
{
    SetSimulatedMonitors({{{0, 0, 3840, 2160}, 1920, 1080}});
    EXPECT_EQ(GetMonitorCount(), 1);
    EXPECT_EQ(GetPrimaryMonitor(), 0);
    WindowRect rect;
    ASSERT_TRUE(GetMonitorRect(0, rect));
    EXPECT_EQ(rect, (WindowRect{0, 0, 3840, 2160}));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetMonitorMode(0, w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_FALSE(GetMonitorRect(1, rect));
    EXPECT_FALSE(GetMonitorRect(kNoMonitor, rect));
    SetSimulatedMonitors({});
    EXPECT_EQ(GetPrimaryMonitor(), kNoMonitor);
    ClearSimulatedMonitors();
}

TEST(Monitors, TheWindowSystemReportsItsDisplays)
{
    ASSERT_TRUE(TestSupport::UseOffscreenWindows());
    WindowRect desktop;
    ASSERT_TRUE(GetDesktopRect(desktop));
    ASSERT_GE(GetMonitorCount(), 1);
    WindowRect first;
    ASSERT_TRUE(GetMonitorRect(0, first));
    EXPECT_EQ(first, desktop);
    EXPECT_EQ(MonitorFromPoint(desktop.left, desktop.top), 0);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetMonitorMode(0, w, h));
    EXPECT_EQ(w, desktop.Width());
}

} // namespace
} // namespace Vellamorph::Platform
