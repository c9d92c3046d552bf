#include "Vellamorph-FX/FXApplication/Client.h"

namespace Vellamorph::Stagerun {

Client::Client() { loadingScreenEnabled = true; }

int Client::ShowSetupDialog(FXApplication::StartupOptions&) { return 1; }

} // namespace Vellamorph::Stagerun
