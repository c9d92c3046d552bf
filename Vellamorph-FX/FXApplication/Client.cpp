#include "Vellamorph-FX/FXApplication/Client.h"

#include "Vellamorph-FX/Stagerun/Setup.h"

namespace Vellamorph::Stagerun {

Client::Client() { loadingScreenEnabled = true; }

int Client::ShowSetupDialog(FXApplication::StartupOptions& options) { return Setup::Show(options); }

} // namespace Vellamorph::Stagerun
