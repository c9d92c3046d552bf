// What one node's properties cost per frame: a typical set of constants (transform, colour,
// switches, a text) with and without keyframe tracks on the float channels.
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Vellamorph;

struct Members {
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {};
    float colour[4] = {};
    float opacity = 1.0f;
    int32_t mode = 0;
    int32_t count = 0;
    std::string text;
};

void Declare(FXBase::PropertyManager& m, Members& v, bool animated)
{
    FXBase::PropertyNumber* numbers[] = {
        m.AddFloatProperty("Transform", "Position", "0,0,0", v.position),
        m.AddFloatProperty("Transform", "Rotation", "0,0,0", v.rotation),
        m.AddFloatProperty("Transform", "Scale", "1,1,1", v.scale),
        m.AddFloatProperty("Attributes", "Colour", "1,1,1,1", v.colour),
        m.AddFloatProperty("Attributes", "Opacity", "1", &v.opacity),
    };
    m.AddIntProperty("Attributes", "Mode", "0", &v.mode);
    m.AddIntProperty("Attributes", "Count", "10", &v.count);
    m.AddStringProperty("Attributes", "Text", "hello", &v.text);
    if (!animated)
        return;
    for (FXBase::PropertyNumber* p : numbers) {
        p->CreateKeyframeTrack(false);
        for (int k = 0; k < 8; ++k) {
            Core::KeyframeKey* key = p->keyframes->NewKey();
            key->SetFrame(k * 100, 100.0);
            for (uint32_t c = 0; c < p->numChannels; ++c)
                key->value[c] = static_cast<float>(k + c);
            p->keyframes->AddKey(key, true);
        }
        p->keyframes->SortKeys();
    }
}

void Update(benchmark::State& state)
{
    FXBase::PropertyManager m;
    Members v;
    Declare(m, v, state.range(0) != 0);
    float t = 0.0f;
    for (auto _ : state) {
        m.UpdateProperties(t);
        t = t < 700.0f ? t + 1.0f : 0.0f;
        benchmark::DoNotOptimize(v.position[0]);
    }
}
BENCHMARK(Update)->Arg(0)->Arg(1)->ArgNames({"animated"});

} // namespace

BENCHMARK_MAIN();
