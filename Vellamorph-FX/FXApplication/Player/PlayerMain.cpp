// The player executable's process entry.
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "Vellamorph-FX/FXApplication/PlayerEntry.h"

int main(int argc, char** argv)
{
    using Vellamorph::FXApplication::CommandLineArgs;
    CommandLineArgs args(argc, argv);
    // The copy holds the password now; the process list must not.
    CommandLineArgs::ScrubPasswordArguments(argc, argv);
    return Vellamorph::FXApplication::RunPlayer(args);
}
