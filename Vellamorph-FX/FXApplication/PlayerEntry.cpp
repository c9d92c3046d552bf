#include "Vellamorph-FX/FXApplication/PlayerEntry.h"

#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"

#include <memory>

namespace Vellamorph::FXApplication {

int RunPlayer(CommandLineArgs& args)
{
    auto client = std::make_unique<Stagerun::Client>();
    // Each step logs its own failure; a later step never runs after a failed one.
    if (!client->Init(args) || !client->OpenProjectFile(false) || !client->CreateRenderDevice(false) ||
        client->LoadDocument() == 0)
        return -1;
    // The output window's big icon is skipped: this build embeds no icon resource.
    return client->MainLoop();
}

} // namespace Vellamorph::FXApplication
