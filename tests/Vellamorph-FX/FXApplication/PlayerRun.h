#pragma once
// Runs the built player as its own process: on a project zip or on a copy of the player
// with the project appended, as a packed project ships.
#include "ProjectZip.h"
#include "tests/Support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace Vellamorph::TestSupport {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Paths come from the test's own temp folder: no quotes in them. A player that does not
// end within two minutes is stopped (status 124).
inline RunResult RunPlayer(const TempFolder& folder, const std::string& executable, const std::string& arguments)
{
    const std::string out = folder / "stdout.txt";
    const std::string err = folder / "stderr.txt";
    const std::string command =
        "timeout 120 '" + executable + "' " + arguments + " > '" + out + "' 2> '" + err + "' < /dev/null";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadBytes(out);
    result.err = ReadBytes(err);
    return result;
}

// A copy of the player named name with a project zip appended.
inline std::string PackPlayer(const TempFolder& folder, const ZipEntries& entries, const std::string& password,
                              const std::string& name = "Vellamorph")
{
    const std::string zip = folder / "project.zip";
    WriteZip(zip, entries, password);
    const std::string player = folder / name;
    std::filesystem::copy_file(VM_PLAYER_PATH, player);
    WriteBytes(player, ReadBytes(player) + ReadBytes(zip));
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    std::filesystem::remove(zip);
    return player;
}

// A project the player can play to its end: 640 x 360, played once, nScenes scenes of one
// layer whose root node clears to the background colour (r, g, b, a in 0..1, as text).
inline std::string PlayableScript(const std::string& backgroundColour, int nScenes = 1)
{
    std::string text =
        "<Vellamorph guid=\"5E0C4B2A-0000-4000-8000-000000000001\" version=\"1\" isCompiledProject=\"1\" "
        "build=\"1.0.0.0\" timeBase=\"6000\" >\r\n"
        "\t<Settings>\r\n\t\t<Title value=\"Player Test\"/>\r\n\t\t<OutputWidth value=\"640\"/>\r\n"
        "\t\t<OutputHeight value=\"360\"/>\r\n\t\t<OutputResizeMode value=\"1\"/>\r\n"
        "\t\t<WidescreenMode value=\"1\"/>\r\n\t\t<EndBehavior value=\"2\"/>\r\n\t\t<ShowSetup value=\"0\"/>\r\n"
        "\t</Settings>\r\n\t<ResourceManager numResources=\"0\">\r\n\t</ResourceManager>\r\n";
    for (int i = 1; i <= nScenes; ++i) {
        const std::string n = std::to_string(i);
        text += "\t<Scene name=\"Scene " + n + "\" progress=\"0\" id=\"" + n +
                "\">\r\n\t\t<GlobalNodes>\r\n\t\t</GlobalNodes>\r\n"
                "\t\t<Layer name=\"Background\" expanded=\"1\" visible=\"1\" solo=\"0\" "
                "guid=\"5E0C4B2A-0000-4000-8000-00000000010" + n + "\" colour=\"0\">\r\n"
                "\t\t\t<Time>\r\n\t\t\t\t<Segment start=\"0\" end=\"60000\" uid=\"1\" name=\"all\"/>\r\n\t\t\t</Time>\r\n"
                "\t\t\t<Effect classId=\"D8716FA9-188C-4B31-BF77-BD48D6BF39B0\" expanded=\"0\" visible=\"1\" "
                "name=\"Layer Root\" guid=\"5E0C4B2A-0000-4000-8000-00000000020" + n + "\" rect=\"0 0 100 40\" >\r\n"
                "\t\t\t\t<Time>\r\n\t\t\t\t\t<Segment start=\"0\" end=\"60000\" startOffset=\"0\" anchors=\"0\" "
                "uid=\"2\"/>\r\n\t\t\t\t</Time>\r\n"
                "\t\t\t\t<PropertyManager>\r\n\t\t\t\t\t<GRP name=\"Attributes\" expand=\"1\">\r\n"
                "\t\t\t\t\t\t<PRP name=\"Background Colour\" propertyType=\"1\" numChannels=\"4\" locked=\"0\" "
                "groupVisible=\"1\" instance=\"0\" value=\"" + backgroundColour + "\"/>\r\n"
                "\t\t\t\t\t</GRP>\r\n\t\t\t\t</PropertyManager>\r\n\t\t\t</Effect>\r\n\t\t</Layer>\r\n\t</Scene>\r\n";
    }
    return text + "</Vellamorph>\r\n";
}

// The options of an unattended run that saves the given frame into folder and ends.
inline std::string HeadlessCapture(int frame, const std::string& folder)
{
    return "+headless 1 +nosetup 1 +width 640 +height 360 +automatedtesting " + std::to_string(frame) + " " + folder;
}

} // namespace Vellamorph::TestSupport
