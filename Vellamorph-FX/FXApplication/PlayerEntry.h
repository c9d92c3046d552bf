#pragma once
// The player process: start-up in its fixed order, the main loop, and the exit code
// (-1 when a start-up step fails).
namespace Vellamorph::FXApplication {

class CommandLineArgs;

int RunPlayer(CommandLineArgs& args);

} // namespace Vellamorph::FXApplication
