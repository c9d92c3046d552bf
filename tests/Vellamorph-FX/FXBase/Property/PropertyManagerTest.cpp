#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using Doubles::MemoryLoad;
using Doubles::MemorySave;
using Doubles::RecordingNode;
using TestSupport::LogCapture;

std::vector<std::string> Names(const PropertyGroup& g)
{
    std::vector<std::string> out;
    for (const Property* p : g.properties)
        out.push_back(p->name);
    return out;
}

TEST(PropertyManager, DeclarationOrderMakesGroupsAndLists)
{
    PropertyManager m;
    float a = 0, b = 0, c = 0;
    m.AddFloatProperty("Attributes", "A", "1", &a);
    m.AddFloatProperty("Time", "B", "1", &b);
    m.AddFloatProperty("Attributes", "C", "1", &c);
    ASSERT_EQ(m.GetNumGroups(), 2u);
    EXPECT_EQ(m.GetGroup(0)->name, "Attributes");
    EXPECT_EQ(Names(*m.GetGroup(0)), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(m.GetGroup(1)->name, "Time");
    EXPECT_EQ(Names(*m.GetGroup(1)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(m.FindGroup("attributes"), nullptr);
    EXPECT_EQ(m.FindGroup("Attributes"), m.GetGroup(0));
    EXPECT_EQ(m.GetGroup(0)->manager, &m);

    MemorySave save;
    ASSERT_TRUE(m.SaveXml(&save.context));
    const std::string prp = "\t\t\t<PRP name=\"%\" propertyType=\"1\" numChannels=\"1\" locked=\"0\" groupVisible=\"0\" "
                            "instance=\"0\" value=\"1.000000\">\r\n\t\t\t</PRP>\r\n";
    auto element = [&](const char* n) {
        std::string s = prp;
        s.replace(s.find('%'), 1, n);
        return s;
    };
    EXPECT_EQ(save.Text(), "\t<PropertyManager>\r\n\t\t<GRP name=\"Attributes\" expand=\"1\">\r\n" + element("A") +
                               element("C") + "\t\t</GRP>\r\n\t\t<GRP name=\"Time\" expand=\"1\">\r\n" + element("B") +
                               "\t\t</GRP>\r\n\t</PropertyManager>\r\n");
}

TEST(PropertyManager, EmptyManagerElement)
{
    PropertyManager m;
    MemorySave save;
    ASSERT_TRUE(m.SaveXml(&save.context));
    EXPECT_EQ(save.Text(), "\t<PropertyManager>\r\n\t</PropertyManager>\r\n");
}

TEST(PropertyManager, RepeatedNamesKeepBoth)
{
    PropertyManager m;
    PropertyNumber* first = m.AddFloatProperty("G", "X", "1", nullptr);
    PropertyNumber* second = m.AddFloatProperty("G", "X", "2", nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(m.FindProperty("G", "X"), first);
    EXPECT_EQ(m.GetGroup(0)->GetNumProperties(), 2u);
}

TEST(PropertyManager, SortGroupsIgnoresCase)
{
    PropertyManager m;
    m.AddSpacer("gamma", "s");
    m.AddSpacer("alpha", "s");
    m.AddSpacer("Beta", "s");
    m.SortGroups();
    EXPECT_EQ(m.GetGroup(0)->name, "alpha");
    EXPECT_EQ(m.GetGroup(1)->name, "Beta");
    EXPECT_EQ(m.GetGroup(2)->name, "gamma");
}

TEST(PropertyManager, SubGroupsAndAliases)
{
    PropertyManager m;
    int32_t n = 0;
    PropertyNumber* inner = m.AddIntPropertyInSubGroup("Attributes", "Inner", "Count", "3", &n);
    EXPECT_EQ(m.FindProperty("Attributes", "Count"), nullptr);
    PropertyGroup* sub = m.FindGroup("Attributes")->FindSubGroup("Inner");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->FindProperty("Count"), inner);
    EXPECT_EQ(sub->manager, &m);
    EXPECT_EQ(sub->parent, m.FindGroup("Attributes"));

    m.AddFloatProperty("Attributes", "Zoom Factor", "3.2", nullptr);
    m.AddPropertyAlias("Attributes", "Zoom Factor", "Zoom");
    m.AddPropertyAlias("Attributes", "Missing", "Zoom");
    m.AddGroupAlias("Attributes", "Attrs");
    EXPECT_EQ(m.FindGroupByAlias("Attrs"), m.FindGroup("Attributes"));
    EXPECT_EQ(m.FindGroup("Attributes")->FindPropertyByAlias("Zoom"), m.FindProperty("Attributes", "Zoom Factor"));

    m.AddStringProperty("Attributes", "Text", "", nullptr);
    LogCapture log;
    m.SetPropertyRange("Attributes", "Text", 2.0f, 3.0f);
    m.SetPropertyRange("Attributes", "Zoom Factor", 0.0f, 1.0f);
    m.SetPropertyFlag8000("Attributes", "Text");
    m.SetPropertyFlag8000("Nowhere", "Text");
    auto* zoom = static_cast<PropertyNumber*>(m.FindProperty("Attributes", "Zoom Factor"));
    EXPECT_EQ(zoom->rangeMax, 1.0f);
    EXPECT_TRUE(m.FindProperty("Attributes", "Text")->HasFlag(kFlag8000));
    EXPECT_TRUE(log.records.empty());

    std::vector<Property*> all;
    m.CollectProperties(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "Zoom Factor");
    EXPECT_EQ(all[2], inner);
}

TEST(PropertyManager, ButtonPropertyWritesNowhere)
{
    PropertyManager m;
    PropertyNumber* button = m.AddButtonProperty("Attributes", "Update Now..");
    EXPECT_TRUE(button->isInt);
    EXPECT_EQ(button->GetValueString(), "0");
    EXPECT_EQ(button->GetBoundVariable(), nullptr);
    m.UpdateProperties(0.0f);
}

TEST(PropertyManager, UpdatePropertiesWritesEveryBoundVariable)
{
    PropertyManager m;
    float f = 0;
    std::string s;
    int32_t n = 0;
    m.AddFloatProperty("A", "F", "0.25", &f);
    m.AddStringPropertyInSubGroup("A", "Sub", "S", "text", &s);
    m.AddIntProperty("B", "N", "7", &n);
    m.UpdateProperties(0.0f);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(s, "text");
    EXPECT_EQ(n, 7);
}

TEST(PropertyManager, QueryWidgetsByKind)
{
    PropertyManager m;
    Property* props[5] = {m.AddStringProperty("G", "S", "", nullptr), m.AddFloatProperty("G", "N", "0", nullptr),
                          m.AddResourceProperty("G", "R", "0", nullptr), m.AddDivider("G", "D"),
                          m.AddSpacer("G", "Sp")};
    const int32_t widgets[5] = {6, 5, 4, 17, 23};
    for (int i = 0; i < 5; ++i) {
        PropertyQuery q(PropertyQuery::kWidget, props[i]);
        EXPECT_TRUE(m.QueryPropertyUI(q));
        EXPECT_EQ(q.widget, widgets[i]);
    }
    PropertyQuery other(PropertyQuery::kAnimatable, props[1]);
    EXPECT_FALSE(m.QueryPropertyUI(other));
    EXPECT_FALSE(other.animatable);
}

TEST(PropertyManager, EditableOnlySaveSkipsTimeAndUneditables)
{
    auto* node = new RecordingNode();
    node->AddFloatProperty("Attributes", "Keep", "1", nullptr);
    node->AddFloatProperty("Attributes", "Hidden", "1", nullptr)->transferable = false;
    node->AddFloatProperty("Attributes", "Locked", "1", nullptr);
    node->notEditable = "Locked";
    node->AddFloatProperty("Time", "Duration", "1", nullptr);
    node->AddFloatProperty("time", "Other", "1", nullptr);
    MemorySave save;
    save.context.changedValuesOnly = true;
    ASSERT_TRUE(node->SaveXml(&save.context));
    const std::string text = save.Text();
    EXPECT_NE(text.find("name=\"Keep\""), std::string::npos);
    EXPECT_EQ(text.find("name=\"Hidden\""), std::string::npos);
    EXPECT_EQ(text.find("name=\"Locked\""), std::string::npos);
    EXPECT_EQ(text.find("<GRP name=\"Time\""), std::string::npos);
    EXPECT_NE(text.find("<GRP name=\"time\""), std::string::npos);
    node->Release();
}

TEST(PropertyManager, LoadReadsKnownGroupsAndWarnsOnOthers)
{
    auto* node = new RecordingNode();
    float a = 0, b = 0;
    node->AddFloatProperty("Attributes", "A", "0", &a);
    node->AddFloatPropertyInSubGroup("Attributes", "Inner", "B", "0", &b);
    MemoryLoad load(
        "<PMAN><GRP name=\"Unknown\" expand=\"1\"/><Other/>"
        "<GRP NAME=\"Attributes\" expand=\"0\"><PRP name=\"A\" value=\"2\"/><PRP name=\"Z\" value=\"3\"/>"
        "<GRP name=\"Missing\" expand=\"1\"/><GRP name=\"Inner\" expand=\"2\"><PRP name=\"B\" value=\"4\"/></GRP>"
        "</GRP><GRP expand=\"1\"/></PMAN>");
    LogCapture log;
    ASSERT_TRUE(node->LoadXml(&load.context));
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 4.0f);
    PropertyGroup* attributes = node->FindGroup("Attributes");
    EXPECT_FALSE(attributes->expanded);
    EXPECT_TRUE(attributes->FindSubGroup("Inner")->expanded);
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "unable to find propertyGroup: Unknown");
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[1].message, "unable to find propertyGroup: Missing");
    EXPECT_EQ(log.records[2].message, "invalid propertyGroup");
    node->Release();
}

TEST(PropertyManager, WriterFailures)
{
    LogCapture log;
    PropertyManager m;
    EXPECT_FALSE(m.SaveXml(nullptr));
    SaveContext noStream(nullptr);
    EXPECT_FALSE(m.SaveXml(&noStream));
    EXPECT_FALSE(m.LoadXml(nullptr));
    DocumentLoadContext empty;
    EXPECT_FALSE(m.LoadXml(&empty));
    EXPECT_EQ(m.GetGroup(0), nullptr);
    EXPECT_FALSE(m.AddGroup(nullptr));
    ASSERT_EQ(log.records.size(), 6u);
    EXPECT_EQ(log.records[0].message, "invalid saveContext");
    EXPECT_EQ(log.records[1].message, "invalid scriptStream");
    EXPECT_EQ(log.records[2].message, "invalid loadContext");
    EXPECT_EQ(log.records[3].message, "invalid xmlNode");
    EXPECT_EQ(log.records[4].condition, "index < GetNumGroups()");
    EXPECT_EQ(log.records[5].message, "invalid group");
}

TEST(PropertyManager, AcceptVisitsManagerGroupsAndProperties)
{
    struct Kinds : TreeNodeIterator {
        void Visit(TreeNode* node) override { kinds.push_back(node->GetTreeNodeType()); }
        std::vector<int32_t> kinds;
    } kinds;
    PropertyManager m;
    m.AddFloatProperty("A", "x", "0", nullptr);
    m.AddFloatPropertyInSubGroup("A", "S", "y", "0", nullptr);
    m.AddDivider("B", "d");
    m.Accept(&kinds);
    EXPECT_EQ(kinds.kinds, (std::vector<int32_t>{4, 4, 6, 4, 6, 4, 6}));
}

TEST(PropertyManager, DeletingAGroupDetachesPropertiesHeldElsewhere)
{
    PropertyManager m;
    PropertyNumber* p = m.AddFloatProperty("A", "x", "0", nullptr);
    p->AddRef();
    PropertyGroup* g = m.FindGroup("A");
    EXPECT_TRUE(m.DeleteGroup(g));
    EXPECT_EQ(p->group, nullptr);
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

// The same declarations made from plain texts and from strings build the same lists.
TEST(PropertyManager, PlainTextDeclarationsBuildWhatStringDeclarationsBuild)
{
    struct Declaration {
        const char* group;
        const char* name;
        const char* text;
        int kind;  // 0 float, 1 int, 2 text
    };
    const Declaration declarations[] = {
        {"Transform", "Position X", "0", 0}, {"Colour", "Red", "1", 0},     {"Transform", "Rotation", "0.5", 0},
        {"Options", "Mode", "3", 1},         {"Options", "Label", "hi", 2}, {"Colour", "Values", "1,2,3", 0},
        {"", "Unnamed Group", "2", 1},       {"Transform", "Text", "", 2},
    };
    PropertyManager plain, string;
    float floats[2][8] = {};
    int32_t ints[2][8] = {};
    std::string texts[2][8];
    for (size_t i = 0; i < std::size(declarations); ++i) {
        const Declaration& d = declarations[i];
        Property* a = nullptr;
        Property* b = nullptr;
        if (d.kind == 0) {
            a = plain.AddFloatProperty(d.group, d.name, d.text, &floats[0][i]);
            b = string.AddFloatProperty(std::string(d.group), std::string(d.name), std::string(d.text), &floats[1][i]);
        } else if (d.kind == 1) {
            a = plain.AddIntProperty(d.group, d.name, d.text, &ints[0][i]);
            b = string.AddIntProperty(std::string(d.group), std::string(d.name), std::string(d.text), &ints[1][i]);
        } else {
            a = plain.AddStringProperty(d.group, d.name, d.text, &texts[0][i]);
            b = string.AddStringProperty(std::string(d.group), std::string(d.name), std::string(d.text), &texts[1][i]);
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetPropertyType(), b->GetPropertyType());
        EXPECT_EQ(a->GetValueString(), b->GetValueString());
        EXPECT_EQ(a->defaultText, b->defaultText);
        EXPECT_EQ(a->group->name, b->group->name);
        EXPECT_EQ(a->group->manager, &plain);
    }
    ASSERT_EQ(plain.GetNumGroups(), string.GetNumGroups());
    for (uint32_t g = 0; g < plain.GetNumGroups(); ++g) {
        EXPECT_EQ(plain.GetGroup(g)->name, string.GetGroup(g)->name);
        EXPECT_EQ(Names(*plain.GetGroup(g)), Names(*string.GetGroup(g)));
    }
    EXPECT_EQ(plain.GetGroup(0)->name, "Transform");
    EXPECT_EQ(plain.GetGroup(3)->name, "");
    plain.UpdateProperties(0.0f);
    string.UpdateProperties(0.0f);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(floats[0][i], floats[1][i]) << i;
        EXPECT_EQ(ints[0][i], ints[1][i]) << i;
        EXPECT_EQ(texts[0][i], texts[1][i]) << i;
    }
    EXPECT_EQ(texts[0][4], "hi");
    EXPECT_EQ(floats[0][2], 0.5f);
}

TEST(PropertyManager, NullPlainTextsCountAsEmpty)
{
    LogCapture log;
    PropertyManager m;
    std::string label = "x";
    PropertyString* text = m.AddStringProperty(nullptr, nullptr, nullptr, &label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name, "");
    EXPECT_EQ(text->value, "");
    EXPECT_EQ(m.FindGroup(nullptr), m.GetGroup(0));
    EXPECT_EQ(m.FindProperty(nullptr, nullptr), text);
    EXPECT_EQ(m.GetGroup(0)->FindProperty(nullptr), text);
    PropertyNumber* number = m.AddFloatProperty("", "Amount", nullptr, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetNumChannels(), 0);
    EXPECT_EQ(m.GetNumGroups(), 1u);
}

// Lookups by alias: the first group or property that kept the alias, among several.
TEST(PropertyManager, AliasLookupsFindTheFirstHolder)
{
    PropertyManager m;
    m.AddFloatProperty("A", "One", "0", nullptr);
    m.AddFloatProperty("B", "Two", "0", nullptr);
    m.AddFloatProperty("B", "Three", "0", nullptr);
    m.AddGroupAlias("B", "Old");
    m.AddGroupAlias("A", "Old");
    m.AddGroupAlias("B", "Older");
    m.AddPropertyAlias("B", "Three", "Was");
    m.AddPropertyAlias("B", "Two", "Was");
    EXPECT_EQ(m.FindGroupByAlias("Old"), m.GetGroup(0));
    EXPECT_EQ(m.FindGroupByAlias(std::string("Older")), m.GetGroup(1));
    EXPECT_EQ(m.FindGroupByAlias("B"), nullptr);
    EXPECT_EQ(m.GetGroup(1)->FindPropertyByAlias("Was"), m.FindProperty("B", "Two"));
    EXPECT_EQ(m.GetGroup(1)->FindPropertyByAlias("Three"), nullptr);
    EXPECT_TRUE(m.GetGroup(1)->HasAlias("Older"));
    EXPECT_FALSE(m.GetGroup(1)->HasAlias("Olde"));
    EXPECT_TRUE(m.FindProperty("B", "Three")->HasAlias(std::string("Was")));
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

// A group handed to a manager carries it down to every sub-group, whether it has some or not;
// taking it away clears it again at every depth.
TEST(PropertyManager, AddedGroupsHandTheManagerToEverySubGroup)
{
    PropertyManager m;
    auto* bare = new PropertyGroup("Bare");
    auto* outer = new PropertyGroup("Outer");
    auto* middle = new PropertyGroup("Middle");
    auto* inner = new PropertyGroup("Inner");
    middle->AddSubGroup(inner);
    outer->AddSubGroup(middle);
    ASSERT_TRUE(m.AddGroup(bare));
    ASSERT_TRUE(m.AddGroup(outer));
    for (PropertyGroup* g : {bare, outer, middle, inner})
        EXPECT_EQ(g->manager, &m) << g->name;
    EXPECT_EQ(bare->parent, nullptr);
    EXPECT_EQ(outer->parent, nullptr);
    EXPECT_EQ(inner->parent, middle);
    EXPECT_EQ(bare->GetRefCount(), 2);
    EXPECT_EQ(outer->GetRefCount(), 2);

    ASSERT_TRUE(m.RemoveGroup(outer));
    for (PropertyGroup* g : {outer, middle, inner})
        EXPECT_EQ(g->manager, nullptr) << g->name;
    EXPECT_EQ(bare->manager, &m);
    for (PropertyGroup* g : {bare, outer, middle, inner})
        g->Release();
    outer->Release();
}

// Declarations past the first few of a group, mixed with properties added directly, keep
// declaration order and each knows its group.
TEST(PropertyManager, LongGroupsKeepDeclarationOrder)
{
    PropertyManager m;
    float values[7] = {};
    int32_t count = 0;
    std::string label;
    std::vector<std::string> expected;
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Value " + std::to_string(i);
        m.AddFloatProperty("Numbers", name.c_str(), std::to_string(i).c_str(), &values[i]);
        expected.push_back(name);
        if (i == 3) {
            m.AddIntProperty("Numbers", "Count", "4", &count);
            expected.push_back("Count");
        }
    }
    auto* direct = new PropertyString();
    direct->Init("Direct", "text", &label);
    ASSERT_TRUE(m.FindGroup("Numbers")->AddProperty(direct));
    expected.push_back("Direct");
    m.AddStringProperty("Numbers", "Label", "abc", &label);
    expected.push_back("Label");

    ASSERT_EQ(m.GetNumGroups(), 1u);
    PropertyGroup* g = m.GetGroup(0);
    EXPECT_EQ(Names(*g), expected);
    for (const Property* p : g->properties)
        EXPECT_EQ(p->group, g) << p->name;
    auto* six = static_cast<PropertyNumber*>(g->FindProperty("Value 6"));
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->GetBoundVariable(), &values[6]);
    EXPECT_EQ(six->defaultText, "6");
    EXPECT_FLOAT_EQ(six->GetChannel(0), 6.0f);
    LogCapture log;
    EXPECT_FALSE(g->AddProperty(nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid property");
    EXPECT_EQ(g->GetNumProperties(), expected.size());
}

} // namespace
} // namespace Vellamorph::FXBase
