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
#include "bench/Support/GeneratedProject.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;
using namespace Vellamorph::FXBase;

namespace {

using BenchSupport::kClassIds;
using BenchSupport::Script;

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
    std::vector<char> buffer;
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::CopyForInPlaceScan(buffer, text);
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
