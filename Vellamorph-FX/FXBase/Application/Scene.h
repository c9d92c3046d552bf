#pragma once
// A scene as the node model reaches it: its layers in order (not owned here). The rest of
// the scene grows here.
#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class Layer;

class Scene {
public:
    uint32_t GetNumLayers() const { return static_cast<uint32_t>(layers.size()); }
    Layer* GetLayer(uint32_t index) const;

    std::vector<Layer*> layers;
};

} // namespace Vellamorph::FXBase
