// What the pipelined scanner itself costs: the loader benchmark's ~20 MB script, scanned by
// the scanner alone and through the pipeline, with a client that does next to nothing and a
// decoder that writes one word per start tag. Every iteration scans a
// fresh copy (not timed), as both work in place.
#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"
#include "bench/Support/GeneratedProject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

using BenchSupport::Script;

// Looks at what any client would, so nothing is optimised away.
class Tally : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char* name, int32_t count, const char**, const char* data, int32_t line) override
    {
        sum += static_cast<uint64_t>(count) + (data != nullptr) + static_cast<uint8_t>(name[0]) + (decoded ? 1 : 0);
        lastLine = line;
        return true;
    }
    bool ProcessClose() override
    {
        ++closes;
        return true;
    }
    uint32_t DecodeAhead(const char* name, int32_t count, const char**, void* out, uint32_t room) const override
    {
        if (room < 8)
            return 0;
        const uint64_t word = static_cast<uint64_t>(static_cast<uint8_t>(name[0])) << 32 | static_cast<uint32_t>(count);
        std::memcpy(out, &word, sizeof word);
        return sizeof word;
    }
    void SetDecodedAhead(const void* bytes) override { decoded = bytes; }

    uint64_t sum = 0;
    uint64_t closes = 0;
    int32_t lastLine = 0;
    const void* decoded = nullptr;
};

template <class Parser>
void Run(benchmark::State& state, Parser& parser)
{
    const std::string& text = Script();
    std::vector<char> buffer;
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::CopyForInPlaceScan(buffer, text);
        Tally client;
        state.ResumeTiming();
        const bool ok = parser.ProcessXml(buffer.data(), text.size(), &client);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(client.sum);
        if (!ok)
            state.SkipWithError("scan failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ScanAlone(benchmark::State& state)
{
    Core::MyFastXml parser;
    Run(state, parser);
}

void BM_Pipelined(benchmark::State& state)
{
    Core::PipelinedFastXml parser(0);
    Run(state, parser);
}

} // namespace

BENCHMARK(BM_ScanAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Pipelined)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_MAIN();
