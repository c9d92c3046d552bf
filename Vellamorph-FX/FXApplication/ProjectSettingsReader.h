#pragma once
// How start-up takes a project's settings: the script is parsed once into a temporary
// document and that document's settings are copied out (ScriptSettingsReader); tests may
// put a reader of their own in its place.
#include "Vellamorph-FX/FXApplication/ProjectSettings.h"

#include <cstdint>

namespace Vellamorph::FXApplication {

class ProjectSettingsReader {
public:
    static constexpr int kLoadModeSettings = 1;

    virtual ~ProjectSettingsReader() = default;
    // text: the whole script without its terminating zero. settings receives whatever the
    // parse reached, also when it fails; the answer only says whether the parse succeeded.
    virtual bool ReadSettings(const char* text, uint64_t length, int loadMode, ProjectSettings& settings) = 0;
};

} // namespace Vellamorph::FXApplication
