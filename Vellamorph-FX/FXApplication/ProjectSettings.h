#pragma once
// The part of a project's settings that the player takes before any device exists: the
// window title, the setup-dialog switch, the end behaviour, the viewport shape and the
// render-device plugin. The project-file reader fills it; the defaults are a new project's.
#include <cstdint>
#include <string>

namespace Vellamorph::FXApplication {

struct ProjectSettings {
    std::string title = "Untitled Project";
    int32_t endBehavior = 1;  // 0 wrap and reset, 1 loop, 2 stop
    bool showSetup = true;
    int32_t widescreenMode = 12;
    std::string pluginName = "Vellamorph Lightwave - DirectX 9";
    bool networkEnabled = true;
    int32_t outputWidth = 1920;
    int32_t outputHeight = 1080;
    // Not stored in the project: the command line decides it.
    bool exposeColoursAsColours = false;
};

// Copies every member of source into target and returns target; a record copied onto
// itself is left as it is.
ProjectSettings& CopySettings(const ProjectSettings& source, ProjectSettings& target);

} // namespace Vellamorph::FXApplication
