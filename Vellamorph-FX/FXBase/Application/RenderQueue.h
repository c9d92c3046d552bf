#pragma once
// The document's queue of offline render jobs. Nothing here yet: a document creates one,
// empty, holds a counted reference and releases it; nothing in the player executes it.
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::FXBase {

class RenderQueue : public Core::RefCounter {
};

} // namespace Vellamorph::FXBase
