#pragma once
// The settings reader start-up uses: the project loader's settings-only pass over the script
// into a temporary document, whose settings are then copied out.
#include "Vellamorph-FX/FXApplication/ProjectSettingsReader.h"

namespace Vellamorph::FXApplication {

class ScriptSettingsReader : public ProjectSettingsReader {
public:
    // The settings pass always stops at the end of Settings, so its answer is false even for
    // a sound script; settings receives what the pass read.
    bool ReadSettings(const char* text, uint64_t length, int loadMode, ProjectSettings& settings) override;
};

} // namespace Vellamorph::FXApplication
