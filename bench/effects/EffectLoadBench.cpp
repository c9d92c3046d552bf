// What a shader costs to create: compiling effect text (preprocess, parse, glslang, post-passes,
// reflection) against unpacking and reading the stored compiled form of the same effect.
#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectContainer.h"
#include "Platform/GPU/EffectParser.h"
#include "Platform/GPU/EffectPreprocessor.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

using namespace Vellamorph::Platform;

namespace {

const std::string& EffectText()
{
    static const std::string text = [] {
        std::ifstream f(VM_EFFECT_FILE, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }();
    return text;
}

const std::string& Preprocessed()
{
    static const std::string text = [] {
        std::string out, errors;
        EffectPreprocessor::Preprocess("StateBlocks.fx", EffectText(), nullptr, nullptr, out, errors);
        return out;
    }();
    return text;
}

void Preprocess(benchmark::State& state)
{
    std::string out, errors;
    for (auto _ : state) {
        EffectPreprocessor::Preprocess("StateBlocks.fx", EffectText(), nullptr, nullptr, out, errors);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Preprocess)->Unit(benchmark::kMicrosecond);

void ParseStructure(benchmark::State& state)
{
    for (auto _ : state) {
        EffectDescription effect;
        ParsedEffect parsed;
        std::string errors;
        EffectParser::Parse("StateBlocks.fx", Preprocessed(), effect, parsed, errors);
        benchmark::DoNotOptimize(parsed.text.data());
    }
}
BENCHMARK(ParseStructure)->Unit(benchmark::kMicrosecond);

// Four entry points: a vertex shader, two pixel-shader variants and a compute shader.
void CompileText(benchmark::State& state)
{
    for (auto _ : state) {
        EffectDescription effect;
        std::string errors;
        if (!EffectCompiler::Compile("StateBlocks.fx", Preprocessed(), effect, errors))
            state.SkipWithError(errors.c_str());
        benchmark::DoNotOptimize(effect.shaders.data());
    }
}
BENCHMARK(CompileText)->Unit(benchmark::kMillisecond);

void LoadStored(benchmark::State& state)
{
    EffectDescription effect;
    std::string errors;
    EffectCompiler::Compile("StateBlocks.fx", Preprocessed(), effect, errors);
    std::vector<uint8_t> stored;
    EffectContainer::Pack(EffectContainer::Serialize(effect), stored);
    for (auto _ : state) {
        EffectDescription loaded;
        if (!EffectContainer::Load("stored", stored.data(), stored.size(), nullptr, nullptr, loaded, errors))
            state.SkipWithError(errors.c_str());
        benchmark::DoNotOptimize(loaded.shaders.data());
    }
    state.counters["stored_bytes"] = double(stored.size());
}
BENCHMARK(LoadStored)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
