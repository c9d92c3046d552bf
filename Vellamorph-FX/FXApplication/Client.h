#pragma once
// The player's own application: the shell with the start-up setup dialog, the mouse-cursor
// choice and the loading screen switched on.
#include "Vellamorph-FX/FXApplication/Application.h"

namespace Vellamorph::Stagerun {

class Client : public FXApplication::Application {
public:
    Client();

    // The setup dialog (a window when there is a display, else answered as Run would).
    int ShowSetupDialog(FXApplication::StartupOptions& options) override;
    void ClientHook() override {}
    bool ShowMouseCursor() override { return options.showMouseCursor; }

    bool IsLoadingScreenEnabled() const { return loadingScreenEnabled; }
};

} // namespace Vellamorph::Stagerun
