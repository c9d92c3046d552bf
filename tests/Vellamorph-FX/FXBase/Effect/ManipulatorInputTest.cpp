#include "Vellamorph-FX/FXBase/Effect/ManipulatorInput.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXBase {
namespace {

// Distinct addresses stand for nodes and sub-node records; the record never follows them.
int g_slots[8];
Node* const A = reinterpret_cast<Node*>(&g_slots[0]);
Node* const B = reinterpret_cast<Node*>(&g_slots[1]);
Node* const C = reinterpret_cast<Node*>(&g_slots[2]);
Node::ChildNode* const S = reinterpret_cast<Node::ChildNode*>(&g_slots[3]);

using Entries = std::vector<ManipulatorInput::SelectionEntry>;

void ExpectDefaultsBesideKeyframing(const ManipulatorInput& m)
{
    EXPECT_EQ(m.time, 0);
    EXPECT_EQ(m.hostData, 0u);
    EXPECT_EQ(m.pixelDelta.x, 0);
    EXPECT_EQ(m.pixelDelta.y, 0);
    EXPECT_EQ(m.pixelPosition.x, 0);
    EXPECT_EQ(m.pixelPosition.y, 0);
    EXPECT_TRUE(m.keysDown.empty());
    EXPECT_EQ(m.hostIndex, -1);
    EXPECT_EQ(m.hostValue, 0u);
    EXPECT_EQ(m.wheelDelta, 0);
    EXPECT_FALSE(m.leftButton);
    EXPECT_FALSE(m.rightButton);
    EXPECT_FALSE(m.middleButton);
    EXPECT_EQ(m.pickPosition.x, 0.0f);
    EXPECT_EQ(m.pickPosition.y, 0.0f);
    EXPECT_EQ(m.pickPosition.z, 0.0f);
    for (const auto* p : {&m.pressPosition, &m.pointerPosition, &m.previousPosition}) {
        EXPECT_EQ(p->x, 0.0f);
        EXPECT_EQ(p->y, 0.0f);
    }
    EXPECT_TRUE(m.selection.empty());
}

TEST(ManipulatorInputTest, DefaultConstruction)
{
    ManipulatorInput m;
    EXPECT_TRUE(m.autoKeyframe);
    EXPECT_FALSE(m.createKeys);
    EXPECT_EQ(m.keyInterpolation, 0);
    ExpectDefaultsBesideKeyframing(m);
}

TEST(ManipulatorInputTest, KeyframingConstruction)
{
    ManipulatorInput m(false, 3, true);
    EXPECT_FALSE(m.autoKeyframe);
    EXPECT_EQ(m.keyInterpolation, 3);
    EXPECT_TRUE(m.createKeys);
    ExpectDefaultsBesideKeyframing(m);
}

TEST(ManipulatorInputTest, SettersCopyTheirValues)
{
    ManipulatorInput m;
    m.SetTime(-600);
    m.SetHostData(0x1122334455667788ull);
    m.SetPixelDelta({-3, 4});
    m.SetPixelPosition({640, 360});
    m.SetHostIndex(7);
    m.SetHostValue(0xFFFFFFFFu);
    EXPECT_EQ(m.time, -600);
    EXPECT_EQ(m.hostData, 0x1122334455667788ull);
    EXPECT_EQ(m.pixelDelta.x, -3);
    EXPECT_EQ(m.pixelDelta.y, 4);
    EXPECT_EQ(m.pixelPosition.x, 640);
    EXPECT_EQ(m.pixelPosition.y, 360);
    EXPECT_EQ(m.hostIndex, 7);
    EXPECT_EQ(m.hostValue, 0xFFFFFFFFu);
}

TEST(ManipulatorInputTest, HeldKeys)
{
    ManipulatorInput m;
    EXPECT_FALSE(m.IsKeyDown(162));
    m.AddKeyDown(162);
    m.AddKeyDown(162);
    EXPECT_EQ(m.keysDown, (std::vector<uint32_t>{162, 162}));
    EXPECT_TRUE(m.IsKeyDown(162));
    EXPECT_FALSE(m.IsKeyDown(16));
    EXPECT_FALSE(m.IsKeyDown(17));
}

// One selection operation on a starting list and the list it leaves.
struct SelectionCase {
    const char* name;
    Entries start;
    enum Op { Add, Remove, Clear } op;
    Node* node;
    Node::ChildNode* subNode;
    bool addToSelection;
    Entries expected;
};

class ManipulatorSelectionTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(ManipulatorSelectionTest, LeavesTheExpectedList)
{
    const SelectionCase& c = GetParam();
    ManipulatorInput m;
    m.selection = c.start;
    const auto& view = m.GetSelection();
    switch (c.op) {
    case SelectionCase::Add:
        m.AddSelected(c.node, c.subNode, c.addToSelection);
        break;
    case SelectionCase::Remove:
        m.RemoveSelected(c.node, c.subNode);
        break;
    case SelectionCase::Clear:
        m.ClearSelection();
        break;
    }
    EXPECT_EQ(view, c.expected);  // the returned list shows the change
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ManipulatorSelectionTest,
    testing::Values(
        SelectionCase{"ReplaceEmptiesFirst", {{B, nullptr}, {C, S}}, SelectionCase::Add, A, nullptr, false, {{A, nullptr}}},
        SelectionCase{"NullNodeReplaceEmpties", {{B, nullptr}, {C, S}}, SelectionCase::Add, nullptr, S, false, {}},
        SelectionCase{"NullNodeAddKeeps", {{B, nullptr}}, SelectionCase::Add, nullptr, S, true, {{B, nullptr}}},
        SelectionCase{"AddAppendsEqualEntry", {{A, nullptr}}, SelectionCase::Add, A, nullptr, true,
                      {{A, nullptr}, {A, nullptr}}},
        SelectionCase{"AddKeepsOrder", {{C, nullptr}}, SelectionCase::Add, A, S, true, {{C, nullptr}, {A, S}}},
        SelectionCase{"RemoveMiddleKeepsOrder", {{A, nullptr}, {B, nullptr}, {C, nullptr}}, SelectionCase::Remove, B,
                      nullptr, false, {{A, nullptr}, {C, nullptr}}},
        SelectionCase{"RemoveFirstOfTwoEqual", {{A, nullptr}, {B, nullptr}, {A, nullptr}}, SelectionCase::Remove, A,
                      nullptr, false, {{B, nullptr}, {A, nullptr}}},
        SelectionCase{"RemoveSubNodeSparesWholeNode", {{A, nullptr}}, SelectionCase::Remove, A, S, false, {{A, nullptr}}},
        SelectionCase{"RemoveWholeNodeSparesSubNode", {{A, S}}, SelectionCase::Remove, A, nullptr, false, {{A, S}}},
        SelectionCase{"RemoveNullOnEmpty", {}, SelectionCase::Remove, nullptr, S, false, {}},
        SelectionCase{"ClearOnEmpty", {}, SelectionCase::Clear, nullptr, nullptr, false, {}},
        SelectionCase{"ClearEmpties", {{A, S}, {B, nullptr}}, SelectionCase::Clear, nullptr, nullptr, false, {}}),
    [](const testing::TestParamInfo<SelectionCase>& i) { return std::string(i.param.name); });

TEST(ManipulatorInputTest, IsSelectedMatchesBothPointers)
{
    ManipulatorInput m;
    EXPECT_FALSE(m.IsSelected(A, nullptr));
    m.AddSelected(A, nullptr, true);
    m.AddSelected(A, nullptr, true);
    m.RemoveSelected(A, nullptr);
    EXPECT_TRUE(m.IsSelected(A, nullptr));
    EXPECT_FALSE(m.IsSelected(A, S));
    m.AddSelected(B, S, true);
    EXPECT_TRUE(m.IsSelected(B, S));
    EXPECT_FALSE(m.IsSelected(B, nullptr));
}

} // namespace
} // namespace Vellamorph::FXBase
