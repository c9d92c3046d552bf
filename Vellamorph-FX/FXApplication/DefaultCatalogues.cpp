#include "Vellamorph-FX/FXApplication/DefaultCatalogues.h"

#include "PluginFwd/Source/RegisterFactoryCatalogues.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"

namespace Vellamorph::FXApplication {

void RegisterFXBaseCatalogues(FXBase::Factory& factory) { factory.name = "FXBase"; }

void RegisterPluginFwdCatalogues(FXBase::Factory& factory) { FwdFX::RegisterFactoryCatalogues(factory); }

} // namespace Vellamorph::FXApplication
