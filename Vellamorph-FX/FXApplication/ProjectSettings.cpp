#include "Vellamorph-FX/FXApplication/ProjectSettings.h"

namespace Vellamorph::FXApplication {

ProjectSettings& CopySettings(const ProjectSettings& source, ProjectSettings& target)
{
    if (&source != &target)
        target = source;
    return target;
}

} // namespace Vellamorph::FXApplication
