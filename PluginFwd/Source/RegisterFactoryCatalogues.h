#pragma once
// The PluginFwd classes as a factory's catalogues, and the render device it creates.
#include <cstdint>

namespace Vellamorph::FXBase {
class Factory;
}

namespace Vellamorph::FwdFX {

// Names the factory "PluginFwd", lists the PluginFwd node classes and gives it the
// render-device creation callback.
void RegisterFactoryCatalogues(FXBase::Factory& factory);
// The node catalogue (field, index) of the Factory interface.
intptr_t NodeCatalogue(int field, int index);

} // namespace Vellamorph::FwdFX
