#pragma once
// The assignments of effect state blocks (`SrcBlend[0] = SRC_ALPHA;`) turned into D3D11's
// numbers in the state descriptions.
#include "Platform/GPU/EffectDescription.h"

#include <string>
#include <vector>

namespace Vellamorph::Platform {

// One token of an assigned value: an enumerant, TRUE/FALSE or a number.
struct StateValue {
    std::string text;
    bool negative = false;
};

// Applies `key[index] = values` to the block. False, with a description in problem, for an
// unknown key or value; the block is then unchanged.
bool ApplyStateValue(EffectStateBlock& block, const std::string& key, bool indexed, uint32_t index,
                     const std::vector<StateValue>& values, std::string& problem);

} // namespace Vellamorph::Platform
