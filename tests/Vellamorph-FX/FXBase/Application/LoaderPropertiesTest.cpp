// The loader's property rules: lookups through renamed groups and properties, properties
// created for nodes that keep what they do not declare, the node's own fallback, colour
// channels of old projects, widened ranges and the exposure records.
#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderScriptSupport.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace LoaderDoubles;

Node* FirstNode(Document* document)
{
    if (document->GetNumScenes() == 0 || document->GetScene(0)->GetNumLayers() == 0)
        return nullptr;
    Layer* layer = document->GetScene(0)->GetLayer(0);
    return layer->GetNumNodes() > 0 ? layer->GetNode(0) : nullptr;
}

PaletteNode* LoadPalette(Environment& env, std::initializer_list<const char*> groups, const std::string& inner,
                         const char* build = "1.0.0.0")
{
    const std::string text = ScriptWithLayer(EffectElement(kPaletteClassId, "P", PropertiesIn(groups, inner)), "",
                                             std::string(" version=\"1\" timeBase=\"6000\" build=\"") + build + "\"");
    EXPECT_TRUE(Load(env.document, text));
    return static_cast<PaletteNode*>(FirstNode(env.document));
}

struct LookupCase {
    const char* name;
    std::vector<const char*> groups;
    const char* property;
    const char* group;   // where the value must land
    const char* target;
};

class LoaderLookups : public testing::TestWithParam<LookupCase> {};

TEST_P(LoaderLookups, ValueReachesTheDeclaredProperty)
{
    Environment env;
    const auto& p = GetParam();
    std::string open, close;
    for (const char* g : p.groups) {
        open += std::string("<GRP name=\"") + g + "\">";
        close = "</GRP>" + close;
    }
    const std::string pm = "<PropertyManager>" + open + "<PRP name=\"" + p.property + "\" value=\"0.25\"/>" + close +
                           "</PropertyManager>";
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(EffectElement(kPaletteClassId, "P", pm))));
    auto* node = static_cast<PaletteNode*>(FirstNode(env.document));
    ASSERT_NE(node, nullptr);
    Property* target = nullptr;
    if (std::string(p.group) == "Look/Inner") {
        target = node->FindGroupStr("Look")->FindSubGroup("Inner")->FindPropertyStr(p.target);
        EXPECT_FLOAT_EQ(node->shallow, 0.0f);
    } else
        target = node->FindPropertyStr(p.group, p.target);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetValueString(), "0.250000");
    EXPECT_TRUE(target->HasFlag(kValueLoaded));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderLookups,
    testing::Values(LookupCase{"PropertyAlias", {"Look"}, "Level", "Look", "Gain"},
                    LookupCase{"GroupAlias", {"Style"}, "Gain", "Look", "Gain"},
                    LookupCase{"BothAliases", {"Style"}, "Level", "Look", "Gain"},
                    LookupCase{"DeeperReplacesShallower", {"Look", "Inner"}, "Deep", "Look/Inner", "Deep"},
                    LookupCase{"ResolvedByTheNode", {"Look"}, "Brightness", "Look", "Gain"}),
    Vellamorph::TestSupport::NameFromLabel());

TEST(LoaderProperties, TheNodeIsAskedWithTheDeepestGroupReached)
{
    Environment env;
    PaletteNode* node = LoadPalette(env, {"Look", "Missing"}, "<PRP name=\"Nothing\" value=\"3\"/>");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->resolvedGroup, node->FindGroupStr("Look"));
}

TEST(LoaderProperties, AnUnknownPropertyIsSkippedWithItsKeys)
{
    Environment env;
    PaletteNode* node = LoadPalette(env, {"Look"},
                                    "<PRP name=\"Nothing\" value=\"3\"><Keyframe><Key time=\"0\" value=\"1\"/>"
                                    "</Keyframe></PRP><PRP name=\"Gain\" value=\"0.75\"/>");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->gain, 0.75f);
    EXPECT_EQ(node->FindPropertyStr("Look", "Gain")->GetKeyframes(), nullptr);
}

struct MissingCase {
    const char* name;
    const char* classId;
    const char* instance;  // the PRP's instance attribute, or null
    bool created;
};

class LoaderCreateMissing : public testing::TestWithParam<MissingCase> {};

TEST_P(LoaderCreateMissing, StoredPropertiesAreCreatedWhereTheyMustBeKept)
{
    Environment env;
    const auto& p = GetParam();
    std::string prp = "<PRP name=\"Label\" propertyType=\"0\" value=\"a\xA2" "b\"";
    if (p.instance)
        prp += std::string(" instance=\"") + p.instance + "\"";
    prp += "/><PRP name=\"Amount\" value=\"2.5,1\"/><PRP name=\"Picture\" propertyType=\"2\" value=\"0\"/>"
           "<PRP name=\"Odd\" propertyType=\"7\" value=\"x\"/>";
    const std::string text =
        ScriptWithLayer(EffectElement(p.classId, "N", PropertiesIn({"Outer", "Inner"}, prp)));
    ASSERT_TRUE(Load(env.document, text));
    Node* node = FirstNode(env.document);
    ASSERT_NE(node, nullptr);
    PropertyGroup* outer = node->FindGroupStr("Outer");
    if (!p.created) {
        EXPECT_EQ(outer, nullptr);
        return;
    }
    ASSERT_NE(outer, nullptr);
    PropertyGroup* inner = outer->FindSubGroup("Inner");
    ASSERT_NE(inner, nullptr);
    Property* label = inner->FindPropertyStr("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetPropertyType(), Property::kTypeString);
    EXPECT_EQ(label->GetValueString(), "a\"b");
    EXPECT_EQ(label->defaultText, "a\xA2" "b");
    if (p.instance)
        return;  // only the marked property is created
    Property* amount = inner->FindPropertyStr("Amount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetPropertyType(), Property::kTypeNumber);
    EXPECT_EQ(amount->GetNumChannels(), 2);
    ASSERT_NE(inner->FindPropertyStr("Picture"), nullptr);
    EXPECT_EQ(inner->FindPropertyStr("Picture")->GetPropertyType(), Property::kTypeResource);
    EXPECT_EQ(inner->FindPropertyStr("Odd"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderCreateMissing,
                         testing::Values(MissingCase{"PlaceholderNode", kPlaceholderClassId, nullptr, true},
                                         MissingCase{"NodeKeepsUnknown", kKeeperClassId, nullptr, true},
                                         MissingCase{"InstanceAttribute", kSpinClassId, "1", true},
                                         MissingCase{"InstanceZero", kSpinClassId, "0", false},
                                         MissingCase{"PlainNode", kSpinClassId, nullptr, false}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(LoaderProperties, ColourOfFourValuesRegainsItsHsvChannelsAndKeys)
{
    Environment env;
    PaletteNode* node = LoadPalette(env, {"Colour"},
                                    "<PRP name=\"Tint\" value=\"0,1,0,1\"><Keyframe>"
                                    "<Key time=\"0\" value=\"0,1,0,1\" interp=\"10\"/></Keyframe></PRP>");
    ASSERT_NE(node, nullptr);
    auto* tint = static_cast<PropertyNumber*>(node->tintProperty);
    EXPECT_EQ(tint->GetNumChannels(), 7);
    EXPECT_TRUE(tint->HasFlag(kHsvChannels));
    // Pure green: hue a third of the way round, full saturation and value.
    EXPECT_NEAR(tint->GetChannel(4), 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(tint->GetChannel(5), 1.0f);
    EXPECT_FLOAT_EQ(tint->GetChannel(6), 1.0f);
    Core::Keyframe* track = tint->GetKeyframes();
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumKeys(), 1u);
    EXPECT_NEAR(track->GetKey(0)->value[4], 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(track->GetKey(0)->value[5], 1.0f);
    EXPECT_FLOAT_EQ(track->GetKey(0)->value[6], 1.0f);
}

TEST(LoaderProperties, OnlyAFloatPropertyWidensItsRange)
{
    Environment env;
    PaletteNode* node = LoadPalette(env, {"Look"}, "<PRP name=\"Gain\" value=\"5\"/><PRP name=\"Count\" value=\"90\"/>");
    ASSERT_NE(node, nullptr);
    auto* gain = static_cast<PropertyNumber*>(node->FindPropertyStr("Look", "Gain"));
    auto* count = static_cast<PropertyNumber*>(node->FindPropertyStr("Look", "Count"));
    EXPECT_FLOAT_EQ(gain->GetRangeMax(), 5.0f);
    EXPECT_FLOAT_EQ(count->GetRangeMax(), count->GetInitialRangeMax());
    EXPECT_LT(count->GetRangeMax(), 90.0f);
    EXPECT_FLOAT_EQ(count->GetChannel(0), 90.0f);
}

TEST(LoaderProperties, EmbeddingWinsOverGlobalExposure)
{
    TestSupport::LogCapture log;
    Environment env;
    PaletteNode* node =
        LoadPalette(env, {"Look"},
                    "<PRP name=\"Gain\" value=\"0.5\"><ExposedParameterSettings isExported=\"1\" name=\"G\"/>"
                    "<EmbeddedParameterSettings name=\"E\" uniqueId=\"U\" sortKey=\"4\" isExported=\"1\"/>"
                    "<RenderParameterSettings isExported=\"1\" minVal=\"2\"/>"
                    "<VFXBlockParameterSettings name=\"V\" isExported=\"0\"/></PRP>");
    ASSERT_NE(node, nullptr);
    Property* gain = node->FindPropertyStr("Look", "Gain");
    EXPECT_TRUE(log.Contains("Property : Gain is exposed both to the asset and embed, and globally. Forcing to "
                             "asset/embed only."));
    EXPECT_FALSE(gain->exposure[kExposureExposed].isExported);
    EXPECT_TRUE(gain->exposure[kExposureEmbedded].isExported);
    EXPECT_EQ(gain->exposure[kExposureEmbedded].name, "E");
    EXPECT_EQ(gain->exposure[kExposureEmbedded].uniqueId, "U");
    EXPECT_EQ(gain->exposure[kExposureEmbedded].sortKey, 4);
    // The render record clashes with the embedding too and is withdrawn.
    EXPECT_FALSE(gain->exposure[kExposureRender].isExported);
    EXPECT_FLOAT_EQ(gain->exposure[kExposureRender].minVal, 2.0f);
    EXPECT_EQ(gain->exposure[kExposureVFXBlock].name, "V");
    EXPECT_FALSE(gain->exposure[kExposureVFXBlock].isExported);
}

TEST(LoaderProperties, RenderParameterWithoutEmbeddingStaysExported)
{
    Environment env;
    PaletteNode* node = LoadPalette(env, {"Look"},
                                    "<PRP name=\"Gain\" value=\"0.5\"><RenderParameterSettings isExported=\"1\" "
                                    "uniqueId=\"R1\"/></PRP>");
    ASSERT_NE(node, nullptr);
    Property* gain = node->FindPropertyStr("Look", "Gain");
    EXPECT_TRUE(gain->exposure[kExposureRender].isExported);
    EXPECT_EQ(gain->exposure[kExposureRender].uniqueId, "R1");
}

TEST(LoaderProperties, DeprecatedNodeIsReported)
{
    TestSupport::LogCapture log;
    Environment env;
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(EffectElement(kDeprecatedClassId, "D"))));
    EXPECT_TRUE(log.Contains("Composition: \"L\" is using the \"Old Thing\", node, which has been deprecated."));
    EXPECT_NE(FirstNode(env.document), nullptr);
}

} // namespace
} // namespace Vellamorph::FXBase
