#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Vellamorph::FXBase {
namespace {

using Doubles::MemoryLoad;
using Doubles::MemorySave;
using Doubles::RecordingNode;
using TestSupport::LogCapture;

TEST(PropertyGroup, EmptyGroupElement)
{
    PropertyGroup g("Attributes");
    MemorySave save;
    ASSERT_TRUE(g.SaveXml(&save.context));
    EXPECT_EQ(save.Text(), "\t\t<GRP name=\"Attributes\" expand=\"1\">\r\n\t\t</GRP>\r\n");
}

TEST(PropertyGroup, SubGroupsFollowPropertiesAtTheSameIndent)
{
    auto* g = new PropertyGroup("Attributes");
    g->AddStringProperty("S", "x", nullptr);
    auto* inner = new PropertyGroup("Inner");
    inner->expanded = false;
    g->AddSubGroup(inner);
    inner->Release();
    MemorySave save;
    ASSERT_TRUE(g->SaveXml(&save.context));
    EXPECT_EQ(save.Text(),
              "\t\t<GRP name=\"Attributes\" expand=\"1\">\r\n"
              "\t\t\t<PRP name=\"S\" propertyType=\"0\" numChannels=\"1\" locked=\"0\" groupVisible=\"0\" "
              "instance=\"0\" value=\"x\">\r\n\t\t\t</PRP>\r\n"
              "\t\t<GRP name=\"Inner\" expand=\"0\">\r\n\t\t</GRP>\r\n"
              "\t\t</GRP>\r\n");
    g->Release();
}

TEST(PropertyGroup, ReservedCharactersInNamesReadBack)
{
    PropertyManager m;
    m.AddStringProperty("A \"quoted\" <&> group", "P&\"q\"", "v", nullptr);
    MemorySave save;
    ASSERT_TRUE(m.SaveXml(&save.context));
    PropertyManager other;
    PropertyString* target = other.AddStringProperty("A \"quoted\" <&> group", "P&\"q\"", "", nullptr);
    MemoryLoad load(save.Text());
    ASSERT_TRUE(load.parsed);
    ASSERT_TRUE(other.LoadXml(&load.context));
    EXPECT_EQ(target->value, "v");
}

struct ExpandCase {
    const char* label;
    const char* text;
    bool expanded;
};

void PrintTo(const ExpandCase& c, std::ostream* os)
{
    *os << c.label;
}

class ExpandAttribute : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandAttribute, ReadsAsInteger)
{
    PropertyGroup g("G");
    g.expanded = !GetParam().expanded;
    MemoryLoad load(std::string("<GRP name=\"G\" expand=\"") + GetParam().text + "\"/>");
    ASSERT_TRUE(g.LoadXml(&load.context));
    EXPECT_EQ(g.expanded, GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(Table, ExpandAttribute,
                         testing::Values(ExpandCase{"Zero", "0", false}, ExpandCase{"Two", "2", true},
                                         ExpandCase{"Text", "yes", false}, ExpandCase{"Minus", "-1", true}),
                         [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.label); });

TEST(PropertyGroup, LoadFailures)
{
    LogCapture log;
    PropertyGroup g("G");
    MemoryLoad noExpand("<GRP name=\"G\"/>");
    EXPECT_FALSE(g.LoadXml(&noExpand.context));
    MemoryLoad unnamedSub("<GRP expand=\"1\"><GRP expand=\"1\"/></GRP>");
    EXPECT_FALSE(g.LoadXml(&unnamedSub.context));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid propertyGroup node");
    EXPECT_EQ(log.records[1].message, "invalid propertyGroup");
}

TEST(PropertyGroup, UnknownPropertyIsSilentAndReadingGoesOn)
{
    PropertyGroup g("G");
    float f = 0.0f;
    g.AddFloatProperty("F", "0", &f);
    MemoryLoad load("<GRP expand=\"1\"><PRP name=\"X\" value=\"1\"/><Property value=\"5\"/>"
                    "<Property name=\"F\" value=\"2\"/></GRP>");
    LogCapture log;
    ASSERT_TRUE(g.LoadXml(&load.context));
    EXPECT_EQ(g.FindProperty("F")->GetValueString(), "2.000000");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid property");
}

TEST(PropertyGroup, IndexChecks)
{
    LogCapture log;
    PropertyGroup g("G");
    g.AddSpacer("s");
    EXPECT_EQ(g.GetProperty(1), nullptr);
    EXPECT_EQ(g.GetGroup(0), nullptr);
    EXPECT_FALSE(g.AddProperty(nullptr));
    EXPECT_FALSE(g.AddSubGroup(nullptr));
    ASSERT_EQ(log.records.size(), 4u);
    EXPECT_EQ(log.records[0].condition, "index < GetNumProperties()");
    EXPECT_EQ(log.records[1].condition, "index < GetNumGroups()");
    EXPECT_EQ(log.records[2].message, "invalid property");
    EXPECT_EQ(log.records[3].message, "invalid group");
}

TEST(PropertyGroup, SortByEmbeddedKeyAsUnsigned)
{
    PropertyGroup g("G");
    g.AddSpacer("a")->exposure[kExposureEmbedded].sortKey = 5;
    g.AddSpacer("b")->exposure[kExposureEmbedded].sortKey = 0;
    g.AddSpacer("c")->exposure[kExposureEmbedded].sortKey = -1;
    g.SortProperties();
    EXPECT_EQ(g.GetProperty(0)->name, "b");
    EXPECT_EQ(g.GetProperty(1)->name, "a");
    EXPECT_EQ(g.GetProperty(2)->name, "c");
}

TEST(PropertyGroup, CloneOfACollapsedGroup)
{
    auto* g = new PropertyGroup("G");
    g->expanded = false;
    g->visible = false;
    g->AddAlias("Old");
    g->AddFloatProperty("F", "0.5", nullptr);
    auto* sub = new PropertyGroup("Sub");
    g->AddSubGroup(sub);
    sub->Release();
    PropertyGroup* copy = g->Clone();
    EXPECT_TRUE(copy->expanded);
    EXPECT_TRUE(copy->visible);
    EXPECT_TRUE(copy->aliases.empty());
    EXPECT_EQ(copy->GetNumGroups(), 0u);
    ASSERT_EQ(copy->GetNumProperties(), 1u);
    EXPECT_NE(copy->GetProperty(0), g->GetProperty(0));
    EXPECT_EQ(copy->GetProperty(0)->group, copy);
    copy->Release();
    g->Release();
}

TEST(PropertyGroup, ReleaseHeldValues)
{
    PropertyGroup g("G");
    PropertyNumber* p = g.AddFloatProperty("F", "0", nullptr);
    ASSERT_TRUE(p->CreateKeyframeTrack(false));
    p->HoldCurrentValues();
    EXPECT_TRUE(p->keyframes->overrideActive);
    g.ReleaseHeldValues();
    EXPECT_FALSE(p->keyframes->overrideActive);
}

class GroupCopy : public testing::Test {
protected:
    void SetUp() override
    {
        src = new RecordingNode();
        dst = new RecordingNode();
        src->AddFloatProperty("Attributes", "A", "0.5", nullptr);
        src->AddFloatProperty("Attributes", "B", "0.25", nullptr);
        src->AddFloatPropertyInSubGroup("Attributes", "S0", "X", "0.75", nullptr);
        src->AddFloatPropertyInSubGroup("Attributes", "S1", "Y", "0.125", nullptr);
        src->AddFloatPropertyInSubGroup("Attributes", "S2", "Z", "1", nullptr);
    }
    void TearDown() override
    {
        src->Release();
        dst->Release();
    }
    PropertyGroup* Source() { return src->FindGroup("Attributes"); }

    RecordingNode* src = nullptr;
    RecordingNode* dst = nullptr;
};

TEST_F(GroupCopy, WithoutCreateIntoANodeLackingTheGroupChangesNothing)
{
    EXPECT_TRUE(Source()->CopyToNode(src, dst, nullptr, 3));
    EXPECT_EQ(dst->GetNumGroups(), 0u);
}

TEST_F(GroupCopy, CreateMissingBuildsTheWholeGroup)
{
    ASSERT_TRUE(Source()->CopyToNode(src, dst, nullptr, 7));
    PropertyGroup* g = dst->FindGroup("Attributes");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetNumProperties(), 2u);
    ASSERT_EQ(g->GetNumGroups(), 3u);
    EXPECT_EQ(g->FindSubGroup("S1")->FindProperty("Y")->GetValueString(), "0.125000");
    EXPECT_EQ(g->FindSubGroup("S1")->manager, dst);
}

TEST_F(GroupCopy, CopyToGroupPairsSubGroupsByPosition)
{
    PropertyNumber* a = dst->AddFloatProperty("Other", "A", "0", nullptr);
    PropertyNumber* x = dst->AddFloatPropertyInSubGroup("Other", "First", "X", "0", nullptr);
    PropertyNumber* y = dst->AddFloatPropertyInSubGroup("Other", "Second", "Y", "0", nullptr);
    ASSERT_TRUE(Source()->CopyToGroup(dst->FindGroup("Other"), src, dst, nullptr, 1));
    EXPECT_EQ(a->values[0], 0.5f);
    EXPECT_EQ(x->values[0], 0.75f);
    EXPECT_EQ(y->values[0], 0.125f);
    EXPECT_EQ(dst->FindGroup("Other")->GetNumGroups(), 2u);
    EXPECT_EQ(dst->commits.size(), 3u);
}

TEST_F(GroupCopy, CopyValuesToNodeMatchesByName)
{
    PropertyNumber* b = dst->AddFloatProperty("Attributes", "B", "0", nullptr);
    PropertyNumber* z = dst->AddFloatPropertyInSubGroup("Attributes", "S2", "Z", "0", nullptr);
    ASSERT_TRUE(Source()->CopyValuesToNode(nullptr, src, dst, false, nullptr, false));
    EXPECT_EQ(b->values[0], 0.25f);
    EXPECT_EQ(z->values[0], 1.0f);
    EXPECT_TRUE(dst->commits.empty());
    LogCapture log;
    EXPECT_FALSE(Source()->CopyValuesToNode(nullptr, nullptr, dst, false, nullptr, false));
    EXPECT_TRUE(log.Contains("invalid param"));
}

TEST_F(GroupCopy, TransferableValuesOnly)
{
    PropertyNumber* a = dst->AddFloatProperty("Attributes", "A", "0", nullptr);
    PropertyNumber* b = dst->AddFloatProperty("Attributes", "B", "0", nullptr);
    b->transferable = false;
    ASSERT_TRUE(Source()->CopyTransferableValuesTo(dst, dst->FindGroup("Attributes")));
    EXPECT_EQ(a->values[0], 0.5f);
    EXPECT_EQ(b->values[0], 0.0f);
    EXPECT_EQ(dst->commits.size(), 1u);
}

TEST_F(GroupCopy, FullCopyIntoAGroup)
{
    auto* target = new PropertyGroup("T");
    PropertyNumber* a = target->AddFloatProperty("A", "0", nullptr);
    ASSERT_TRUE(Source()->CopyPropertiesTo(target));
    EXPECT_EQ(a->values[0], 0.5f);
    target->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
