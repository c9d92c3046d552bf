// Stand-ins for the loading-screen step until it is linked in: weak, so the loader's own
// definitions replace them wherever both exist.
#include "Vellamorph-FX/FXApplication/Application.h"

namespace Vellamorph::FXApplication {

__attribute__((weak)) bool Application::InitialiseLoader() { return true; }

__attribute__((weak)) void Application::DrawLoadingProgress(float) {}

} // namespace Vellamorph::FXApplication
