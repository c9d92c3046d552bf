#pragma once
// Builds keyframe sets for the tests: keys at times in seconds, frames at 100 per second.
#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace KeyframeTestUtil {

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;

inline KeyframeKey* AddKey(Keyframe& set, float time, float value, int32_t type)
{
    KeyframeKey* k = set.NewKey();
    k->SetFrameAndTime(static_cast<int32_t>(std::lround(time * 100.0f)), time);
    for (uint32_t i = 0; i < set.GetNumChannels(); ++i)
        k->value[i] = value * static_cast<float>(i + 1);
    k->type = type;
    set.AddKey(k, false);
    return k;
}

inline std::unique_ptr<Keyframe> MakeSet(std::initializer_list<std::pair<float, float>> keys, int32_t type,
                                         uint32_t channels = 1)
{
    auto set = std::make_unique<Keyframe>();
    set->Create(channels, false);
    for (const auto& [t, v] : keys)
        AddKey(*set, t, v, type);
    set->SortKeys();
    set->RebuildKeyArray();
    return set;
}

} // namespace KeyframeTestUtil
