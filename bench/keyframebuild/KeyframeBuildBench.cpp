// The cost of making and freeing keyframe tracks and time segments in the numbers a large
// project has: tracks of a few keys appended in order and indexed once, then all freed;
// and Time objects given one unnamed segment each.
#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-FX/FXBase/Application/Time.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;
using Vellamorph::FXBase::Time;
using Vellamorph::FXBase::TimeSegment;

namespace {

// range(0) tracks of range(1) keys each.
void BM_BuildAndFreeTracks(benchmark::State& state)
{
    const int tracks = static_cast<int>(state.range(0));
    const int keys = static_cast<int>(state.range(1));
    std::vector<Keyframe*> made(tracks);
    for (auto _ : state) {
        for (int t = 0; t < tracks; ++t) {
            auto* track = new Keyframe();
            track->Create(3, false);
            for (int k = 0; k < keys; ++k) {
                KeyframeKey* key = track->NewKey();
                key->SetFrame(k * 25, 100.0);
                key->value[0] = static_cast<float>(k);
                track->AddKey(key, false);
            }
            track->RebuildKeyArray();
            made[t] = track;
        }
        benchmark::DoNotOptimize(made.data());
        for (Keyframe* track : made)
            delete track;
    }
    state.SetItemsProcessed(state.iterations() * tracks * keys);
}
BENCHMARK(BM_BuildAndFreeTracks)->Args({16650, 4})->Args({1000, 64})->Unit(benchmark::kMillisecond);

void BM_TimesWithOneSegment(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<Time>> times;
        times.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto time = std::make_unique<Time>();
            auto* segment = new TimeSegment();
            segment->SetRange(i, i + 500);
            time->AddSegment(segment);
            times.push_back(std::move(time));
        }
        int64_t sum = 0;
        for (const auto& time : times)
            sum += time->GetStart();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimesWithOneSegment)->Arg(5661)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
