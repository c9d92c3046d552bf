// Evaluation cost of a keyframe set by key count and spacing: under 8 keys the walk, uniform
// spacing the direct index, uneven spacing the binary search; and the 2D Bezier solve.
#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include <benchmark/benchmark.h>

#include <memory>

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;

namespace {

std::unique_ptr<Keyframe> MakeSet(int keys, bool uneven, int32_t type)
{
    auto set = std::make_unique<Keyframe>();
    set->Create(3, false);
    float time = 0.0f;
    for (int i = 0; i < keys; ++i) {
        KeyframeKey* k = set->NewKey();
        k->SetFrameAndTime(i, time);
        k->value[0] = static_cast<float>(i % 7);
        k->value[1] = static_cast<float>(i % 5);
        k->value[2] = static_cast<float>(i % 3);
        k->type = type;
        set->AddKey(k, false);
        time += uneven && (i % 2) ? 0.75f : 0.5f;
    }
    set->SortKeys();
    set->UpdateTangents();
    return set;
}

void Evaluate(benchmark::State& state, bool uneven, int32_t type)
{
    auto set = MakeSet(static_cast<int>(state.range(0)), uneven, type);
    const float end = set->GetEndTime();
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set->Evaluate(t));
        t += 0.0137f;
        if (t > end)
            t = 0.0f;
    }
}

void BM_LinearUniform(benchmark::State& state) { Evaluate(state, false, 3); }
void BM_LinearUneven(benchmark::State& state) { Evaluate(state, true, 3); }
void BM_HermiteUneven(benchmark::State& state) { Evaluate(state, true, 0); }
void BM_Bezier2DUneven(benchmark::State& state) { Evaluate(state, true, 10); }

} // namespace

BENCHMARK(BM_LinearUniform)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(BM_LinearUneven)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(BM_HermiteUneven)->Arg(64);
BENCHMARK(BM_Bezier2DUneven)->Arg(64);

BENCHMARK_MAIN();
