// What the pipelined scanner itself costs: the same ~20 MB script, shaped like a saved project
// (nodes with property groups, keyed properties and their keys, tab-indented, CR LF line
// ends), scanned by the scanner alone and through the pipeline, with a client that does
// next to nothing and a decoder that writes one word per start tag. Every iteration scans a
// fresh copy (not timed), as both work in place.
#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

constexpr size_t kTargetBytes = 20u << 20;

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
    put(0, "<Vellamorph version=\"1\" timeBase=\"6000\">");
    for (int node = 0; text.size() < kTargetBytes; ++node) {
        std::snprintf(line, sizeof line,
                      "<Effect classId=\"5A1E0C3D-1B2F-4E6A-9C7D-0123456789AB\" visible=\"1\" name=\"Node %d\" "
                      "guid=\"0C000000-0000-0000-0000-%012X\" rect=\"10 20 110 60\" pinned=\"0\">",
                      node, node);
        put(1, line);
        put(2, "<PropertyManager>");
        for (int group = 0; group < 3; ++group) {
            std::snprintf(line, sizeof line, "<GRP name=\"Group %d\" expand=\"1\">", group);
            put(3, line);
            for (int p = 0; p < 3; ++p) {
                const bool keyed = group == 0;
                std::snprintf(line, sizeof line,
                              "<PRP name=\"P%d\" propertyType=\"1\" numChannels=\"1\" instance=\"0\" value=\"0.500000\"%s",
                              p, keyed ? ">" : "/>");
                put(4, line);
                if (!keyed)
                    continue;
                put(5, "<Keyframe pre=\"0\" post=\"0\">");
                for (int k = 0; k < 4; ++k) {
                    std::snprintf(line, sizeof line,
                                  "<Key time=\"%d\" value=\"%d.250000\" interp=\"10\" tangents=\"0.000000,0.000000\" "
                                  "bez2d=\"-100.000000,0.000000,100.000000,0.000000\"/>",
                                  k * 1500, k);
                    put(6, line);
                }
                put(5, "</Keyframe>");
                put(4, "</PRP>");
            }
            put(3, "</GRP>");
        }
        put(2, "</PropertyManager>");
        put(1, "</Effect>");
    }
    put(0, "</Vellamorph>");
    return text;
}

const std::string& Script()
{
    static const std::string text = Generate();
    return text;
}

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
    std::vector<char> buffer(text.size() + 16);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), text.data(), text.size());
        std::memset(buffer.data() + text.size(), 0, 16);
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
