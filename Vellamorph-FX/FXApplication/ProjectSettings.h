#pragma once
// The project settings the player takes at start-up: the document's own settings record,
// read from the script in the loader's settings-only pass.
#include "Vellamorph-FX/FXBase/Application/Settings.h"

namespace Vellamorph::FXApplication {

using ProjectSettings = FXBase::Settings;

// Copies every member of source into target and returns target; a record copied onto
// itself is left as it is.
ProjectSettings& CopySettings(const ProjectSettings& source, ProjectSettings& target);

} // namespace Vellamorph::FXApplication
