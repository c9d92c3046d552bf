#pragma once
// The two catalogue sets the player registers at start-up: the FX-Base classes and the
// PluginFwd classes (which also bring the render device). Until those catalogues are linked
// in, each only names its factory and lists no class.
namespace Vellamorph::FXBase {
class Factory;
}

namespace Vellamorph::FXApplication {

void RegisterFXBaseCatalogues(FXBase::Factory& factory);
void RegisterPluginFwdCatalogues(FXBase::Factory& factory);

} // namespace Vellamorph::FXApplication
