// Large scripts are scanned on a thread of their own while the document is built. These
// tests load the same texts both ways and expect the same answer, log and document.
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderScriptSupport.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using LoaderDoubles::EffectElement;
using LoaderDoubles::Environment;
using LoaderDoubles::FirstLayer;
using LoaderDoubles::kPaletteClassId;
using LoaderDoubles::kSpinClassId;
using LoaderDoubles::PropertiesIn;
using LoaderDoubles::ScriptWithLayer;

struct Outcome {
    bool ok = false;
    std::string log;    // every record's message, one a line
    std::string saved;  // the first layer written back, when there is one
    std::string exact;  // what the first layer's nodes hold, numbers as their bits
};

std::string Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", bits);
    return text;
}

// Node fields and every property's state, with numbers written as bits: a value that is
// off by one unit in the last place shows.
std::string ExactState(Layer* layer)
{
    std::string out;
    for (uint32_t n = 0; n < layer->GetNumNodes(); ++n) {
        Node* node = layer->GetNode(n);
        int32_t rect[4];
        node->GetNodeGraphRect(rect);
        out += node->GetName() + "|" + node->GetGuid() + "|" + std::to_string(rect[0]) + "," +
               std::to_string(rect[1]) + "," + std::to_string(rect[2]) + "," + std::to_string(rect[3]) + "|" +
               std::to_string(node->GetKeyframeColour()) + "|segments " +
               std::to_string(node->GetTime().GetNumSegments()) + "\n";
        std::vector<Property*> properties;
        node->CollectProperties(properties);
        for (Property* p : properties) {
            out += "  " + p->name + " flags " + std::to_string(p->flags) + " type " +
                   std::to_string(p->GetPropertyType());
            if (p->GetPropertyType() == Property::kTypeNumber) {
                auto* number = static_cast<PropertyNumber*>(p);
                out += " channels " + std::to_string(number->numChannels) + " range " + Bits(number->rangeMin) + ".." +
                       Bits(number->rangeMax) + " =";
                for (uint32_t c = 0; c < number->numChannels; ++c)
                    out += " " + Bits(number->values[c]);
            } else {
                out += " = " + p->GetValueString();
            }
            if (Core::Keyframe* track = p->GetKeyframes())
                out += " pre " + std::to_string(track->GetPreBehaviour()) + " post " +
                       std::to_string(track->GetPostBehaviour()) + " keys " + std::to_string(track->GetNumKeys());
            out += "\n";
        }
    }
    return out;
}

Outcome LoadWith(size_t threshold, const std::string& text, const std::string& build = "1.0.0.0")
{
    const size_t before = GetScriptScanThreshold();
    SetScriptScanThreshold(threshold);
    Outcome outcome;
    {
        TestSupport::LogCapture log;
        Environment env;
        std::string script = text;
        const size_t root = script.find("<Vellamorph");
        if (root != std::string::npos)
            script.insert(root + 11, " build=\"" + build + "\"");
        const std::string source = script;
        outcome.ok = LoaderDoubles::Load(env.document, script);
        EXPECT_EQ(script, source) << "the script is only read";
        if (Layer* layer = FirstLayer(env.document)) {
            NodeDoubles::MemorySave save;
            layer->SaveXml(&save.context);
            outcome.saved = save.Text();
            outcome.exact = ExactState(layer);
        }
        for (const auto& record : log.records)
            outcome.log += record.message + "\n";
    }
    SetScriptScanThreshold(before);
    return outcome;
}

void ExpectSameBothWays(const std::string& text, const std::string& label, const std::string& build = "1.0.0.0")
{
    const Outcome alone = LoadWith(std::numeric_limits<size_t>::max(), text, build);
    const Outcome pipelined = LoadWith(0, text, build);
    EXPECT_EQ(pipelined.ok, alone.ok) << label;
    EXPECT_EQ(pipelined.log, alone.log) << label;
    EXPECT_EQ(pipelined.saved, alone.saved) << label;
    EXPECT_EQ(pipelined.exact, alone.exact) << label;
}

std::string Key(const std::string& attributes)
{
    return "<Key " + attributes + "/>\r\n";
}

// Keys of every shape the key reader meets: all attributes, repeated ones, fewer or more
// values than channels, odd numbers, and a tag that is not a key at all.
std::string KeyShapes()
{
    const std::string rotation =
        "<PRP name=\"Rotation\" value=\"0.5\">\r\n<Keyframe pre=\"0\" post=\"1\">\r\n" +
        Key("time=\"0\" value=\"0.000000\" interp=\"10\" tangents=\"0.5,-0.25\" tcb=\"0.1,0.2,0.3\" "
            "bez2d=\"-100.000000,0.5,100.000000,-0.5\" stan=\"true\" smooth=\"0.75\"") +
        Key("time=\"1500\" value=\"1e3\" value=\"2.5\" interp=\"5\" tangents=\"7\" stan=\"True\"") +
        Key("TIME=\"3000\" Value=\"abc\" tcb=\"1\" bez2d=\"1,2\" smooth=\"x\"") +
        Key("time=\"-45\" value=\"  3.25\" interp=\"99999999999\" tangents=\"1,2,3\" time=\"4500\"") +
        "<Kex time=\"9\"/>\r\n</Keyframe>\r\n</PRP>\r\n"
        // An instance's own property is made when the node lacks it; a plain one is skipped.
        "<PRP name=\"Extra\" propertyType=\"1\" numChannels=\"1\" instance=\"1\" value=\"3\"/>\r\n"
        "<PRP name=\"Missing\" propertyType=\"1\" numChannels=\"1\" instance=\"0\" value=\"4\"/>\r\n";
    const std::string tint =
        "<PRP name=\"Tint\" numChannels=\"7\" value=\"1,0,0,1,0,0,0\">\r\n<Keyframe pre=\"0\" post=\"0\">\r\n" +
        Key("time=\"0\" value=\"0.25,0.5,0.75,1,0.1,0.2,0.3\" interp=\"1\"") +
        Key("time=\"600\" value=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\" value=\"9,8\" interp=\"2\"") +
        Key("time=\"1200\" value=\"0.5\"") + "</Keyframe>\r\n</PRP>\r\n";
    return ScriptWithLayer(EffectElement(kSpinClassId, "Spin", PropertiesIn({"Transform"}, rotation),
                                         " guid=\"0C000000-0000-0000-0000-000000000001\"") +
                           EffectElement(kPaletteClassId, "Palette", PropertiesIn({"Colour"}, tint),
                                         " guid=\"0C000000-0000-0000-0000-000000000002\""));
}

TEST(LoaderPipeline, KeysOfEveryShapeLoadAlike)
{
    const std::string text = KeyShapes();
    ExpectSameBothWays(text, "current build");
    ExpectSameBothWays(text, "old build", "0.9.24.500");

    const size_t before = GetScriptScanThreshold();
    SetScriptScanThreshold(0);
    Environment env;
    const bool loaded = LoaderDoubles::Load(env.document, text);
    SetScriptScanThreshold(before);
    ASSERT_TRUE(loaded);
    Core::Keyframe* track =
        FirstLayer(env.document)->GetNode(0)->FindPropertyStr("Transform", "Rotation")->GetKeyframes();
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumKeys(), 4u);
    const Core::KeyframeKey* first = track->GetKey(0);
    EXPECT_FLOAT_EQ(first->tension, 0.1f);
    EXPECT_FLOAT_EQ(first->bias, 0.3f);
    EXPECT_FLOAT_EQ(first->smoothness, 0.75f);
    // The later of two value attributes wins.
    EXPECT_FLOAT_EQ(track->GetKey(1)->value[0], 2.5f);
    EXPECT_EQ(track->GetKey(3)->GetFrame(), 4500);
    EXPECT_NE(FirstLayer(env.document)->GetNode(0)->FindPropertyStr("Transform", "Extra"), nullptr);
    EXPECT_EQ(FirstLayer(env.document)->GetNode(0)->FindPropertyStr("Transform", "Missing"), nullptr);
}

// Node, time segment, keyframe and property tags of every shape the element readers meet:
// repeated, missing and odd attributes, names with and without entities, values that are
// and are not one plain decimal, more value attributes than are read ahead.
std::string ElementShapes()
{
    const std::string segment = "<Time>\r\n<Segment start=\"0\" end=\"60000\" uid=\"1\" name=\"\"/>\r\n</Time>\r\n";
    std::string spin =
        "<Time>\r\n<Segment start=\"5\" end=\"700\" startOffset=\"-3\" anchors=\"3\" uid=\"9\" name=\"a&amp;b\"/>\r\n"
        "<Segment START=\"10\" start=\"20\" end=\"x\" uid=\"2\" name=\"one\" name=\"two\" anchors=\"1\"/>\r\n"
        "<Segment end=\"5\" name=\"x\" />\r\n</Time>\r\n" +
        PropertiesIn({"Transform"},
                     "<PRP name=\"Rotation\" locked=\"1\" groupVisible=\"0\" value=\"0.1\" locked=\"0\">\r\n"
                     "<Keyframe pre=\"2\" pre=\"3\" POST=\"4\">\r\n<Key time=\"0\" value=\"1\"/>\r\n</Keyframe>\r\n</PRP>\r\n");
    spin += PropertiesIn({"Text"}, "<PRP name=\"Caption\" value=\"say \xA2hi\xA2\" locked=\"1\"/>\r\n");
    // An instance's own properties with names about as long as a record holds, and one whose
    // instance mark comes first.
    std::string own;
    for (size_t length : {22u, 23u, 24u, 25u, 40u})
        own += "<PRP name=\"" + std::string(length, static_cast<char>('a' + length % 26)) +
               "\" propertyType=\"1\" instance=\"1\" value=\"1.5\" groupVisible=\"1\"/>\r\n";
    own += "<PRP instance=\"1\" name=\"First\" value=\"2.5\"/>\r\n<PRP instance=\"0\" name=\"Second\" value=\"3.5\"/>\r\n";
    spin += PropertiesIn({"Own"}, own);
    const char* const values[] = {"0.500000", "-0",       "1e3",     "  3.25",   "3.25 ",   "+2.5",
                                  "1,2",      "",         "abc",     "0.1",      "16777217", "3.4e39",
                                  "1e-45",    "-7.000001", "0x10",   "99999999999999999999", "2.5.1", "7,"};
    std::string gains;
    for (const char* v : values)
        gains += std::string("<PRP name=\"Gain\" value=\"") + v + "\"/>\r\n";
    std::string palette = segment + PropertiesIn({"Look"}, gains +
                                                               "<PRP name=\"Count\" value=\"2.75\"/>\r\n"
                                                               "<PRP name=\"Count\" value=\"-2.75\" groupVisible=\"1\"/>\r\n"
                                                               "<PRP name=\"Picture\" value=\"3\"/>\r\n"
                                                               "<PRP name=\"Level\" value=\"0.25\"/>\r\n"
                                                               "<PRP name=\"Brightness\" value=\"4.5\"/>\r\n"
                                                               "<PRP name=\"Gain\" value=\"1\" value=\"2\" locked=\"1\" "
                                                               "value=\"3\" groupVisible=\"1\" locked=\"0\" value=\"4.5\" "
                                                               "value=\"5.5\"/>\r\n"
                                                               "<PRP name=\"Gain\" value=\"1\" value=\"2\" value=\"3\" "
                                                               "value=\"4\" value=\"5\" value=\"6\" value=\"7.5\"/>\r\n"
                                                               "<PRP name=\"Deep\" Value=\"8.5\" LOCKED=\"1\"/>\r\n"
                                                               "<PRP name=\"Tint\" value=\"0.5\"/>\r\n");
    palette += PropertiesIn({"Style"}, "<PRP name=\"Gain\" value=\"6.5\"/>\r\n");
    palette += PropertiesIn({"Look", "Inner"}, "<PRP name=\"Deep\" value=\"9.5\"/>\r\n");
    palette += PropertiesIn({"Colour"}, "<PRP name=\"Tint\" value=\"1,0,0,1\" numChannels=\"4\"/>\r\n");
    return ScriptWithLayer(
        segment +
        EffectElement(kSpinClassId, "Tom &amp; Jerry", spin,
                      " expanded=\"1\" thumbExpanded=\"1\" visible=\"0\" nodegraphVisible=\"0\" exdesc=\"d\" "
                      "guid=\"0C000000-0000-0000-0000-000000000001\" internalId=\"i1\" displayGroupKey=\"7\" "
                      "keyframeColour=\"3\" pinned=\"1\" rect=\" 1  2 3\" showTimeBar=\"1\"") +
        EffectElement(kPaletteClassId, "First", palette,
                      " NAME=\"&lt;b&gt;\" name=\"plain\" VISIBLE=\"1\" visible=\"0\" rect=\"1 2 3 4\" rect=\"-5 6 x 8 9\" "
                      "guid=\"0C000000-0000-0000-0000-000000000002\" classId=\"unknown\" pinned=\"2\" pinned=\"0\"") +
        EffectElement(kSpinClassId, "Renamed", "",
                      " name=\"again\" name=\"last &quot;one&quot;\" keyframeColour=\"x\" "
                      "guid=\"0C000000-0000-0000-0000-000000000004\"") +
        EffectElement("", "Nothing") + "<Effect/>\r\n" +
        EffectElement(kSpinClassId, "Last", "", " guid=\"0C000000-0000-0000-0000-000000000003\" rect=\"\""));
}

TEST(LoaderPipeline, ElementsOfEveryShapeLoadAlike)
{
    const std::string text = ElementShapes();
    ExpectSameBothWays(text, "current build");
    ExpectSameBothWays(text, "old build", "0.9.24.500");

    const Outcome pipelined = LoadWith(0, text);
    ASSERT_TRUE(pipelined.ok);
    // The entity in a name is unescaped, a name without one is kept as written.
    EXPECT_NE(pipelined.exact.find("Tom & Jerry|0C000000-0000-0000-0000-000000000001|1,2,3,0|"), std::string::npos)
        << pipelined.exact;
    EXPECT_NE(pipelined.exact.find("plain|0C000000-0000-0000-0000-000000000002|-5,6,0,8|"), std::string::npos)
        << pipelined.exact;
    EXPECT_NE(pipelined.exact.find("last \"one\"|"), std::string::npos) << pipelined.exact;
    // Long names are taken from the text, short ones from the record; both are made.
    EXPECT_NE(pipelined.exact.find("  " + std::string(40, 'o') + " flags"), std::string::npos) << pipelined.exact;
    EXPECT_NE(pipelined.exact.find("  " + std::string(23, 'x') + " flags"), std::string::npos) << pipelined.exact;
    // A leading instance mark names the property by the mark's own value.
    EXPECT_NE(pipelined.exact.find("\n  1 flags"), std::string::npos) << pipelined.exact;
}

TEST(LoaderPipeline, EveryTruncationEndsAlike)
{
    const std::string text = KeyShapes();
    for (size_t cut = 0; cut < text.size(); cut += 3)
        ExpectSameBothWays(text.substr(0, cut), "cut at " + std::to_string(cut));
    const std::string elements = ElementShapes();
    for (size_t cut = 0; cut < elements.size(); cut += 5)
        ExpectSameBothWays(elements.substr(0, cut), "elements cut at " + std::to_string(cut));
}

TEST(LoaderPipeline, ManyNodesLoadAlike)
{
    // Enough elements for the scanner to run many blocks ahead and wait for the builder.
    std::string body;
    for (int i = 0; i < 600; ++i) {
        std::string keys;
        for (int k = 0; k < 4; ++k)
            keys += Key("time=\"" + std::to_string(k * 600 + i) + "\" value=\"" + std::to_string(i) + "." +
                        std::to_string(k) + "\" interp=\"10\" tangents=\"0,0\" tcb=\"0,0,0\" bez2d=\"-1,0,1,0\"");
        body += EffectElement(kSpinClassId, ("N" + std::to_string(i)).c_str(),
                              PropertiesIn({"Transform"}, "<PRP name=\"Rotation\" value=\"1\">\r\n<Keyframe>\r\n" +
                                                              keys + "</Keyframe>\r\n</PRP>\r\n"),
                              " guid=\"0C000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "\"");
    }
    const std::string text = ScriptWithLayer(body);
    ExpectSameBothWays(text, "600 nodes");
    // A malformed tag deep inside stops both loads at the same element.
    std::string broken = text;
    broken.insert(broken.find("name=\"N400\""), "=");
    ExpectSameBothWays(broken, "broken at node 400");
}

TEST(LoaderPipeline, PastedNodesAreAlike)
{
    std::string text = "<Vellamorph>\r\n";
    for (int i = 0; i < 300; ++i)
        text += EffectElement(kSpinClassId, ("P" + std::to_string(i)).c_str(), EffectElement(kSpinClassId, "Sub"),
                              " guid=\"0C000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "\"");
    text += "</Vellamorph>\r\n";
    std::string pasted[2];
    for (int pipelined = 0; pipelined < 2; ++pipelined) {
        const size_t before = GetScriptScanThreshold();
        SetScriptScanThreshold(pipelined ? 0 : std::numeric_limits<size_t>::max());
        Environment env;
        auto* scene = new Scene();
        env.document->AddScene(scene);
        scene->Release();
        auto* layer = new Layer();
        scene->AddLayer(layer);
        DocumentLoadContext context;
        std::vector<Node*> nodes;
        const std::string source = text;
        EXPECT_TRUE(PasteScript(&context, env.document, layer, source.data(), source.size(), nodes));
        SetScriptScanThreshold(before);
        EXPECT_EQ(source, text);
        for (Node* node : nodes) {
            pasted[pipelined] +=
                node->GetName() + "|" + node->GetGuid() + "|" + std::to_string(node->GetNumSubNodes()) + "\n";
            node->Release();
        }
    }
    EXPECT_EQ(pasted[1], pasted[0]);
    EXPECT_NE(pasted[0].find("P299|0C000000-0000-0000-0000-100000000299|1\n"), std::string::npos) << pasted[0];
}

TEST(LoaderPipeline, ScriptOfManyMegabytesArrivesWhole)
{
    // Large scripts are copied a piece at a time ahead of the scan: a name longer than many
    // pieces shows every byte arrived in its place, whatever the boundaries.
    std::string name(9u << 20, 'a');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>('a' + (i * 7919) % 26);
    const std::string text = ScriptWithLayer(EffectElement(kSpinClassId, name.c_str()) +
                                             EffectElement(kSpinClassId, "Last"));
    Environment env;
    ASSERT_TRUE(LoaderDoubles::Load(env.document, text));
    Layer* layer = FirstLayer(env.document);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetNumNodes(), 2u);
    EXPECT_TRUE(layer->GetNode(0)->GetName() == name);
    EXPECT_EQ(layer->GetNode(1)->GetName(), "Last");
}

} // namespace
} // namespace Vellamorph::FXBase
