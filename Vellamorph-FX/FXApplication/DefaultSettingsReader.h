#pragma once
// The settings reader start-up uses until the project-file reader is linked in.
#include "Vellamorph-FX/FXApplication/ProjectSettingsReader.h"

namespace Vellamorph::FXApplication {

// Answers a new project's defaults.
class DefaultSettingsReader : public ProjectSettingsReader {
public:
    bool ReadSettings(const char* text, uint64_t length, int loadMode, ProjectSettings& settings) override;
};

} // namespace Vellamorph::FXApplication
