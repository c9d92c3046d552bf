// Reading the numbers of keyframe keys ("%f" and "%d" texts in comma lists) two ways: the
// plain-decimal reader and from_chars. Each list is NUL-terminated in place, as the loader's
// buffer holds it, with 16 readable bytes after the last.
#include "Vellamorph-Core/Core/System/DecimalParsing.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

const char* const kLists[] = {"1500",
                              "2.250000",
                              "10",
                              "0.000000,0.000000",
                              "0.000000,0.000000,0.000000",
                              "-100.000000,0.000000,100.000000,0.000000",
                              "0.500000",
                              "3.141593,-0.707107,12.000000"};

// The lists one after another, each with its NUL, then the padding.
struct Texts {
    std::vector<char> bytes;
    std::vector<size_t> starts;
    size_t numbers = 0;
    Texts()
    {
        for (int copy = 0; copy < 64; ++copy) {
            for (const char* list : kLists) {
                starts.push_back(bytes.size());
                bytes.insert(bytes.end(), list, list + std::strlen(list) + 1);
                for (const char* p = list; *p; ++p)
                    numbers += *p == ',';
                ++numbers;
            }
        }
        bytes.insert(bytes.end(), 16, '\0');
    }
};

const Texts& GetTexts()
{
    static const Texts texts;
    return texts;
}

template <bool (*Read)(const char*, bool, double&, const char*&)>
void BM_Lists(benchmark::State& state)
{
    const Texts& t = GetTexts();
    for (auto _ : state) {
        double sum = 0.0;
        for (size_t start : t.starts) {
            const char* p = t.bytes.data() + start;
            while (*p) {
                double value = 0.0;
                const char* stop = p;
                if (!Read(p, false, value, stop)) {
                    state.SkipWithError("not a plain decimal");
                    return;
                }
                sum += value;
                p = *stop == ',' ? stop + 1 : stop;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * t.numbers));
}

bool FromChars(const char* text, bool, double& value, const char*& stop)
{
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    stop = result.ptr;
    return result.ec == std::errc();
}

BENCHMARK_TEMPLATE(BM_Lists, Core::TryParsePlainDecimal)->Name("BM_ByteWise");
BENCHMARK_TEMPLATE(BM_Lists, FromChars)->Name("BM_FromChars");

} // namespace

BENCHMARK_MAIN();
