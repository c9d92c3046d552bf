#include "Vellamorph-FX/FXApplication/Application.h"

namespace Vellamorph::FXApplication {

// The loading screen comes with its own drawing; until then the callbacks only take note.
void Application::OnLoadFinished() {}

void Application::OnLoadProgress(FXBase::Resource* /*resource*/, float /*fraction*/) {}

} // namespace Vellamorph::FXApplication
