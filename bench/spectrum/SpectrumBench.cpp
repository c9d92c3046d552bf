#include "Vellamorph-Core/Core/System/FFT.h"
#include "Vellamorph-Core/Core/System/SoundSpectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Vellamorph::Core;

namespace {

std::vector<float> Signal(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::sin(float(i) * 0.071f) + 0.5f * std::sin(float(i) * 0.0113f);
    return v;
}

void BM_TransformSplit2048(benchmark::State& state)
{
    const std::vector<float> input = Signal(2048);
    std::vector<float> re(2048), im(2048);
    for (auto _ : state) {
        re = input;
        std::fill(im.begin(), im.end(), 0.0f);
        FFT::TransformSplit(1, 11, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_TransformSplit2048);

// One second of stereo sound per iteration step of the argument.
void BM_AnalyseStereo(benchmark::State& state)
{
    const std::vector<float> samples = Signal(size_t(44100) * 2 * size_t(state.range(0)));
    for (auto _ : state) {
        SoundSpectrum spectrum;
        spectrum.Analyse(samples.data(), samples.size() * 4, 2, 44100);
        benchmark::DoNotOptimize(spectrum.channels[0].frames);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(samples.size()));
}
BENCHMARK(BM_AnalyseStereo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
