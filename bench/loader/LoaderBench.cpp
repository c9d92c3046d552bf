// Loading speed of a generated project script of about 20 MB (scenes, layers, thousands of
// nodes of registered classes with properties and keyframes) into a document, beside
// pugixml's in-situ parse of the same text and the streaming scanner alone. Documents are made
// and freed outside the timing. Times are wall-clock, so a load that uses more than one thread
// is not flattered by counting the calling thread's CPU alone.
#include "Vellamorph-Core/Core/System/FastXmlInterface.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;
using namespace Vellamorph::FXBase;

namespace {

constexpr size_t kTargetBytes = 20u << 20;
const char* const kClassIds[] = {"5A1E0C3D-1B2F-4E6A-9C7D-0123456789AB", "6B2F1D4E-2C3A-4F7B-8D9E-123456789ABC"};

class BenchNode : public Effect {
public:
    BenchNode()
    {
        AddFloatProperty("Transform", "Position X", "0", &values[0]);
        AddFloatProperty("Transform", "Position Y", "0", &values[1]);
        AddFloatProperty("Transform", "Rotation", "0", &values[2]);
        AddFloatProperty("Transform", "Scale", "1", &values[3]);
        AddFloatProperty("Colour", "Red", "1", &values[4]);
        AddFloatProperty("Colour", "Green", "1", &values[5]);
        AddIntProperty("Options", "Mode", "0", &mode);
        AddStringProperty("Options", "Label", "", &label);
    }
    Scenegraph::BaseNode* GetEngineNode() override { return nullptr; }
    float values[6] = {};
    int32_t mode = 0;
    std::string label;
};

intptr_t Catalogue(int field, int index)
{
    if (index < 0 || index >= 2)
        return 0;
    switch (field) {
    case Factory::kClassId: return reinterpret_cast<intptr_t>(kClassIds[index]);
    case Factory::kName: return reinterpret_cast<intptr_t>("Bench");
    case Factory::kCategory: return reinterpret_cast<intptr_t>("Bench");
    case Factory::kCreate: {
        auto* node = new BenchNode();
        ClassInfo info;
        info.classId = kClassIds[index];
        info.name = "Bench";
        info.category = "Bench";
        node->SetClassInfo(info);
        return reinterpret_cast<intptr_t>(static_cast<Node*>(node));
    }
    default: return 0;
    }
}

std::string Generate()
{
    std::string text;
    text.reserve(kTargetBytes + (1u << 20));
    char line[512];
    auto put = [&](int depth, const char* s) {
        text.append(static_cast<size_t>(depth), '\t');
        text += s;
        text += "\r\n";
    };
    put(0, "<Vellamorph guid=\"0A000000-0000-0000-0000-000000000001\" version=\"1\" isCompiledProject=\"1\" "
           "build=\"1.0.0.0\" timeBase=\"6000\" >");
    put(1, "<Settings>");
    put(2, "<Title value=\"Generated\"/>");
    put(1, "</Settings>");
    int node = 0;
    for (int scene = 0; text.size() < kTargetBytes; ++scene) {
        std::snprintf(line, sizeof line, "<Scene name=\"Scene %d\" progress=\"0\" id=\"%d\">", scene, scene + 1);
        put(1, line);
        for (int layer = 0; layer < 8 && text.size() < kTargetBytes; ++layer) {
            std::snprintf(line, sizeof line,
                          "<Layer name=\"Layer %d\" expanded=\"1\" visible=\"1\" solo=\"0\" "
                          "guid=\"0B000000-0000-0000-%04X-%012X\" colour=\"5\">", layer,
                          static_cast<unsigned>(scene & 0xFFFF), static_cast<unsigned>(layer));
            put(2, line);
            put(3, "<Time>");
            put(4, "<Segment start=\"0\" end=\"60000\" uid=\"1\" name=\"\"/>");
            put(3, "</Time>");
            for (int n = 0; n < 50; ++n, ++node) {
                std::snprintf(line, sizeof line,
                              "<Effect classId=\"%s\" expanded=\"0\" thumbExpanded=\"0\" visible=\"1\" "
                              "nodegraphVisible=\"1\" name=\"Node %d\" guid=\"0C000000-0000-0000-0000-%012X\" "
                              "internalId=\"\" displayGroupKey=\"0\" rect=\"10 20 110 60\" keyframeColour=\"0\" "
                              "showTimeBar=\"1\" pinned=\"0\" >",
                              kClassIds[node & 1], node, node);
                put(3, line);
                put(4, "<Time>");
                put(5, "<Segment start=\"0\" end=\"60000\" startOffset=\"0\" anchors=\"0\" uid=\"1\" name=\"\"/>");
                put(4, "</Time>");
                put(4, "<PropertyManager>");
                const char* groups[3][4] = {{"Transform", "Position X", "Position Y", "Rotation"},
                                            {"Colour", "Red", "Green", nullptr},
                                            {"Options", "Mode", "Label", nullptr}};
                for (auto& g : groups) {
                    std::snprintf(line, sizeof line, "<GRP name=\"%s\" expand=\"1\">", g[0]);
                    put(5, line);
                    for (int p = 1; p < 4 && g[p]; ++p) {
                        const bool keyed = &g == &groups[0];
                        std::snprintf(line, sizeof line,
                                      "<PRP name=\"%s\" propertyType=\"%d\" numChannels=\"1\" locked=\"0\" "
                                      "groupVisible=\"1\" instance=\"0\" value=\"%s\"%s",
                                      g[p], std::strcmp(g[p], "Label") == 0 ? 0 : 1,
                                      std::strcmp(g[p], "Label") == 0 ? "text" : "0.500000", keyed ? ">" : "/>");
                        put(6, line);
                        if (!keyed)
                            continue;
                        put(7, "<Keyframe pre=\"0\" post=\"0\">");
                        for (int k = 0; k < 4; ++k) {
                            std::snprintf(line, sizeof line,
                                          "<Key time=\"%d\" value=\"%d.250000\" interp=\"10\" tangents=\"0.000000,0.000000\" "
                                          "tcb=\"0.000000,0.000000,0.000000\" bez2d=\"-100.000000,0.000000,100.000000,0.000000\" "
                                          "stan=\"true\"/>",
                                          k * 1500, k);
                            put(8, line);
                        }
                        put(7, "</Keyframe>");
                        put(6, "</PRP>");
                    }
                    put(5, "</GRP>");
                }
                put(4, "</PropertyManager>");
                put(3, "</Effect>");
            }
            put(2, "</Layer>");
        }
        put(1, "</Scene>");
    }
    put(0, "</Vellamorph>");
    return text;
}

const std::string& Script()
{
    static const std::string text = Generate();
    return text;
}

FactoryManager* Registry()
{
    static FactoryManager* registry = [] {
        auto* r = new FactoryManager();
        auto* factory = new Factory();
        factory->SetEffectCatalogue(&Catalogue);
        r->AddFactory(factory);
        return r;
    }();
    return registry;
}

void BM_LoadProject(benchmark::State& state)
{
    const std::string& text = Script();
    Registry();
    for (auto _ : state) {
        state.PauseTiming();
        auto* document = new Document();
        document->Initialise();
        DocumentLoadContext context;
        state.ResumeTiming();
        const bool ok = LoadProjectScript(&context, document, text.data(), text.size(), DocXmlInterface::Main);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("load failed");
        delete document;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The streaming scanner alone over the same text, with a callback that keeps nothing: the
// share of the load that is parsing rather than building the document.
class NullCallback : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char*, int32_t count, const char**, const char*, int32_t) override
    {
        attributes += count;
        return true;
    }
    bool ProcessClose() override { return true; }
    int64_t attributes = 0;
};

void BM_ScanOnly(benchmark::State& state)
{
    const std::string& text = Script();
    std::vector<char> buffer(text.size() + 16);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), text.data(), text.size());
        std::memset(buffer.data() + text.size(), 0, 16);
        Core::MyFastXml scanner;
        NullCallback callback;
        state.ResumeTiming();
        const bool ok = scanner.ProcessXml(buffer.data(), text.size(), &callback);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(callback.attributes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_PugixmlInSitu(benchmark::State& state)
{
    const std::string& text = Script();
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), text.data(), text.size());
        buffer[text.size()] = 0;
        pugi::xml_document doc;
        state.ResumeTiming();
        const pugi::xml_parse_result r = doc.load_buffer_inplace(buffer.data(), text.size());
        benchmark::DoNotOptimize(r.status);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PugixmlInSitu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
