#include "Vellamorph-FX/FXBase/Effect/ViewportInteractionHandler.h"

#include "Vellamorph-FX/FXBase/Effect/ManipulatorInput.h"
#include "Vellamorph-FX/FXBase/Effect/ViewportEditMode.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

TEST(ViewportInteractionHandlerTest, FollowsThePointerAndHitsNoHandle)
{
    int owner = 0;
    auto* root = reinterpret_cast<BaseRootNode*>(&owner);
    ViewportInteractionHandler handler(root);
    EXPECT_EQ(handler.GetOwner(), root);
    float x = 1, y = 1;
    handler.GetLastPointer(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    ManipulatorInput input;
    EXPECT_EQ(handler.PointerHover(0, &input, 0.25f, -0.5f), 0xFFFFu);
    handler.GetLastPointer(x, y);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -0.5f);

    handler.PointerDown(0, &input, -1.0f, 1.0f);
    EXPECT_FALSE(handler.IsBusy());  // nothing to drag
    handler.PointerMove(0, nullptr, 0.5f, 0.5f);
    handler.PointerUp(0, nullptr, 0.75f, 0.0f);
    handler.GetLastPointer(x, y);
    EXPECT_EQ(x, 0.75f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(handler.GetInteractionState(), ViewportInteractionHandler::kStateIdle);
    EXPECT_TRUE(input.selection.empty());
}

TEST(ViewportInteractionHandlerTest, StoresTheViewportSize)
{
    ViewportInteractionHandler handler(nullptr);
    int32_t w = -1, h = -1;
    handler.GetViewportSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    handler.SetViewportSize(1920, 1080);
    handler.GetViewportSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST(ViewportEditModeTest, PlayerDefaults)
{
    EXPECT_EQ(ViewportEditMode::mode, 0);
    EXPECT_FALSE(ViewportEditMode::viewportEditFlag);
    EXPECT_FALSE(ViewportEditMode::gridEnabled);
}

} // namespace
} // namespace Vellamorph::FXBase
