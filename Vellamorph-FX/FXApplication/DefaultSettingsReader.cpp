#include "Vellamorph-FX/FXApplication/DefaultSettingsReader.h"

namespace Vellamorph::FXApplication {

bool DefaultSettingsReader::ReadSettings(const char*, uint64_t, int, ProjectSettings& settings)
{
    settings = ProjectSettings();
    return true;
}

} // namespace Vellamorph::FXApplication
