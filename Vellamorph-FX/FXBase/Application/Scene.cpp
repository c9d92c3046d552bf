#include "Vellamorph-FX/FXBase/Application/Scene.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::FXBase {

Layer* Scene::GetLayer(uint32_t index) const
{
    if (index >= layers.size()) {
        VM_ASSERT_FAILED("index < GetNumLayers()") << "index out of bounds";
        return nullptr;
    }
    return layers[index];
}

} // namespace Vellamorph::FXBase
