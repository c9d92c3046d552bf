#include "Vellamorph-FX/FXApplication/PlayerEntry.h"

#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"

#include <memory>

namespace Vellamorph::FXApplication {

int RunPlayer(CommandLineArgs& args)
{
    auto client = std::make_unique<Stagerun::Client>();
    if (!client->Init(args) || !client->OpenProjectFile(false))
        return -1;
    // The render device, the output window and the document load follow here once they
    // exist; start-up ends with the project's settings taken.
    return client->MainLoop();
}

} // namespace Vellamorph::FXApplication
