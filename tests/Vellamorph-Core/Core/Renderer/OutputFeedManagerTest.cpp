#include "Vellamorph-Core/Core/Renderer/OutputFeedManager.h"

#include <gtest/gtest.h>

using namespace Vellamorph::Core;

namespace {

TEST(OutputFeedManager, RemoveDisplayDropsOnlyTheLastEntryOfThePointer)
{
    OutputFeedManager manager;
    auto* a = new OutputDisplay{1, "A", 0, 0, 1920, 1080};
    auto* b = new OutputDisplay{2, "B", 0, 0, 1280, 720};
    manager.AddDisplay(a);
    manager.AddDisplay(b);
    manager.AddDisplay(a);
    manager.RemoveDisplay(a);
    ASSERT_EQ(manager.GetDisplays().Count(), 2u);
    EXPECT_EQ(manager.GetDisplays()[0], a);
    EXPECT_EQ(manager.GetDisplays()[1], b);

    manager.RemoveDisplay(b);
    ASSERT_EQ(manager.GetDisplays().Count(), 1u);
    EXPECT_EQ(manager.GetDisplays()[0], a);
    OutputDisplay stranger;
    manager.RemoveDisplay(&stranger);
    EXPECT_EQ(manager.GetDisplays().Count(), 1u);
    delete b;  // removed records are the caller's again
}

TEST(OutputFeedManager, RegionsShiftDownWhenOneIsRemoved)
{
    OutputFeedManager manager;
    auto* r1 = new OutputFeed;
    auto* r2 = new OutputFeed;
    auto* r3 = new OutputFeed;
    EXPECT_EQ(r1->targetDisplay, -1);
    manager.AddRegion(r1);
    manager.AddRegion(r2);
    manager.AddRegion(r3);
    manager.RemoveRegion(r1);
    ASSERT_EQ(manager.GetRegions().Count(), 2u);
    EXPECT_EQ(manager.GetRegions()[0], r2);
    EXPECT_EQ(manager.GetRegions()[1], r3);
    delete r1;
}

TEST(OutputFeedManager, GrowsPastSixteenAndDeletesEachRecordOnce)
{
    auto* manager = new OutputFeedManager;
    for (int i = 0; i < 17; ++i)
        manager->AddRegion(new OutputFeed);
    EXPECT_EQ(manager->GetRegions().capacity, 32u);
    auto* twice = new OutputDisplay;
    manager->AddDisplay(twice);
    manager->AddDisplay(twice);
    delete manager;  // a record listed twice must not be deleted twice
}

} // namespace
