#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellamorph::FXBase {
namespace {

TEST(PropertyQuery, InitialAnswers)
{
    PropertyQuery q(PropertyQuery::kRange, nullptr);
    uint32_t minBits = 0, maxBits = 0;
    std::memcpy(&minBits, &q.minimum, 4);
    std::memcpy(&maxBits, &q.maximum, 4);
    EXPECT_EQ(minBits, 0x00800000u);
    EXPECT_EQ(maxBits, 0x7F7FFFFFu);
    EXPECT_EQ(q.step, 1.0f);
    EXPECT_TRUE(q.enabled);
    EXPECT_TRUE(q.editable);
    EXPECT_TRUE(q.rawSamples);
    EXPECT_EQ(q.exposureMask, 31);
    EXPECT_EQ(q.curveMode, 1);
    EXPECT_FALSE(q.animatable);
    EXPECT_FALSE(q.angleInDegrees);
    EXPECT_EQ(q.widget, 0);
    EXPECT_EQ(q.arrayLength, 0);
    EXPECT_EQ(q.axis, 0);
    EXPECT_EQ(q.enumItems.count, 0u);
    EXPECT_TRUE(q.buttonText.empty());
}

TEST(PropertyQuery, EnumItemsGrowByDoubling)
{
    PropertyQuery q(PropertyQuery::kEnumItems, nullptr);
    for (int32_t i = 0; i < 17; ++i)
        q.AddEnumItem({i, "", "Item " + std::to_string(i)});
    EXPECT_EQ(q.enumItems.capacity, 32u);
    EXPECT_EQ(q.enumItems[15].label, "Item 15");
    EXPECT_EQ(q.enumItems[16].value, 16);
    for (int32_t i = 17; i < 33; ++i)
        q.AddEnumItem({i, "", "x"});
    EXPECT_EQ(q.enumItems.capacity, 64u);
    EXPECT_EQ(q.enumItems[0].label, "Item 0");
}

TEST(PropertyQuery, ReusedRecordKeepsOnlyTheSecondAnswer)
{
    auto* node = new Doubles::RecordingNode();
    PropertyNumber* p = node->AddFloatProperty("Attributes", "Mode", "0", nullptr);
    PropertyQuery q(PropertyQuery::kWidget, p);
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_EQ(q.widget, 5);
    q.AddEnumItem({1, "", "stale"});
    q.kind = PropertyQuery::kEnumItems;
    q.enumItems.count = 0;
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_EQ(q.enumItems.count, 0u);
    node->Release();
}

TEST(PropertyQuery, NodeBaseAnswers)
{
    auto* node = new Doubles::RecordingNode();
    PropertyNumber* f = node->AddFloatProperty("Attributes", "F", "0", nullptr);
    PropertyNumber* n = node->AddIntProperty("Attributes", "N", "0", nullptr);
    PropertyString* s = node->AddStringProperty("Attributes", "S", "", nullptr);
    auto animatable = [&](Property* p) {
        PropertyQuery q(PropertyQuery::kAnimatable, p);
        EXPECT_TRUE(node->GetPropertyUI(q));
        return q.animatable;
    };
    EXPECT_TRUE(animatable(f));
    EXPECT_FALSE(animatable(n));
    EXPECT_FALSE(animatable(s));
    PropertyQuery editable(PropertyQuery::kEditable, f);
    EXPECT_TRUE(node->GetPropertyUI(editable));
    EXPECT_TRUE(editable.editable);
    PropertyQuery unused(10, f);
    EXPECT_FALSE(node->GetPropertyUI(unused));
    PropertyQuery none(PropertyQuery::kAnimatable, nullptr);
    EXPECT_FALSE(node->GetPropertyUI(none));
    node->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
