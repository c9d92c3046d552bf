// What the pipelined load's decoding thread costs: the loader benchmark's script is scanned
// once (not timed) and its start tags kept; each iteration decodes every one of them ahead,
// as the decoding thread does, into one reused record.
#include "Vellamorph-Core/Core/System/MyFastXml.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/KeyAttributes.h"
#include "bench/Support/GeneratedProject.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

struct Tag {
    const char* name;
    int32_t count;
    size_t first;  // into Tags::attributes
};

// The script's start tags, scanned in place in a buffer of their own.
class Tags : public Core::FastXmlInterface {
public:
    Tags()
    {
        const std::string& text = BenchSupport::Script();
        BenchSupport::CopyForInPlaceScan(buffer, text);
        Core::MyFastXml scanner;
        scanned = scanner.ProcessXml(buffer.data(), text.size(), this);
    }
    bool ProcessElement(const char* name, int32_t count, const char** a, const char*, int32_t) override
    {
        tags.push_back(Tag{name, count, attributes.size()});
        attributes.insert(attributes.end(), a, a + count);
        if (std::strcmp(name, "Key") == 0)
            keys.push_back(tags.back());
        return true;
    }
    bool ProcessClose() override { return true; }

    std::vector<char> buffer;
    std::vector<Tag> tags;
    std::vector<Tag> keys;
    std::vector<const char*> attributes;
    bool scanned = false;
};

const Tags& GetTags()
{
    static const Tags tags;
    return tags;
}

void BM_DecodeAhead(benchmark::State& state)
{
    const Tags& t = GetTags();
    if (!t.scanned) {
        state.SkipWithError("scan failed");
        return;
    }
    FXBase::DocXmlInterface loader(nullptr, nullptr, FXBase::DocXmlInterface::Default);
    alignas(8) unsigned char record[512];
    for (auto _ : state) {
        uint64_t bytes = 0;
        for (const Tag& tag : t.tags) {
            const char** a = const_cast<const char**>(t.attributes.data() + tag.first);
            bytes += loader.DecodeAhead(tag.name, tag.count, a, record, sizeof record);
            benchmark::DoNotOptimize(record);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * t.tags.size()));
}
BENCHMARK(BM_DecodeAhead)->Unit(benchmark::kMillisecond);

// The keys' attributes alone: all of them, or the first few, read again and again while they
// stay in the cache.
void BM_ReadKeys(benchmark::State& state)
{
    const Tags& t = GetTags();
    const size_t keys = state.range(0) ? static_cast<size_t>(state.range(0)) : t.keys.size();
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i < keys; ++i) {
            const Tag& tag = t.keys[i];
            const char** a = const_cast<const char**>(t.attributes.data() + tag.first);
            FXBase::KeyAttributes key;
            FXBase::ReadKeyAttributes(tag.count, a, key);
            sum += key.value[0] + key.bezier[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys));
}
BENCHMARK(BM_ReadKeys)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
