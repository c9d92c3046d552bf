// Runs the built player executable on packed projects and checks its exit status and logs.
#include "PlayerRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::HeadlessCapture;
using TestSupport::PackPlayer;
using TestSupport::PlayableScript;
using TestSupport::ReadBytes;
using TestSupport::RunPlayer;
using TestSupport::RunResult;
using TestSupport::TempFolder;
using TestSupport::WriteBytes;
using TestSupport::WriteZip;

const std::string kScript = "<Vellamorph><Settings><Title value=\"Show\"/></Settings></Vellamorph>";
// A project that plays: it ends once its first frame is saved.
const std::string kPlayable = PlayableScript("1.000000,0.000000,1.000000,1.000000");
constexpr const char* kPassword = "pk-pass-42";

TEST(PlayerProcess, FileThatIsNotAZipExitsWith255)
{
    TempFolder folder;
    const std::string project = folder.Write("project.bin", "plain text, not an archive");
    const RunResult r = RunPlayer(folder, VM_PLAYER_PATH, "+document " + project);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Vellamorph-FX/FXApplication/Application("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("): WARNING: Unable to open project file.\n"), std::string::npos) << r.err;
}

TEST(PlayerProcess, PlayerWithoutAPackedProjectExitsWith255)
{
    TempFolder folder;
    const RunResult r = RunPlayer(folder, VM_PLAYER_PATH, "");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Unable to open project file."), std::string::npos) << r.err;
}

TEST(PlayerProcess, ZipWithoutTheScriptExitsWith255)
{
    TempFolder folder;
    const std::string zip = folder / "project.zip";
    WriteZip(zip, {{u"readme.txt", "no script here"}}, "");
    const RunResult r = RunPlayer(folder, VM_PLAYER_PATH, "+nopassword +document " + zip);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("WARNING: Unable to open Vellamorph.Script."), std::string::npos) << r.err;
}

TEST(PlayerProcess, WrongPasswordExitsWith255AndIsNeverLogged)
{
    TempFolder folder;
    const std::string zip = folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    const RunResult r = RunPlayer(folder, VM_PLAYER_PATH, "+password wrong-guess +document " + zip);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Unable to open Vellamorph.Script."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("wrong-guess"), std::string::npos) << r.err;
}

TEST(PlayerProcess, PackedProjectBehindItsOwnExecutableStartsAndLogsToAFile)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"Vellamorph.script", kPlayable}, {u"data\\a.txt", "a"}}, kPassword);
    const std::string log = folder / "player.log";
    const RunResult r = RunPlayer(folder, player,
                                  std::string("+password ") + kPassword + " +logfile " + log + " " +
                                      HeadlessCapture(0, folder.Path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("ZipFileArchive::OpenFile: Extracted file Vellamorph.script"), std::string::npos) << r.err;

    const std::string text = ReadBytes(log);
    ASSERT_FALSE(text.empty());
    // Every line: the time of day, " : ", the message, CR LF.
    const std::regex line(R"(\d\d:\d\d:\d\d:\d{2,3} : [^\r\n]*\r\n)");
    std::string rest = text;
    std::smatch m;
    while (!rest.empty()) {
        ASSERT_TRUE(std::regex_search(rest, m, line, std::regex_constants::match_continuous)) << rest;
        rest = m.suffix();
    }
    EXPECT_NE(text.find(" : ZipFileArchive::OpenFile: Extracted file Vellamorph.script\r\n"), std::string::npos);
    EXPECT_EQ(text.find(kPassword), std::string::npos);
    EXPECT_EQ(r.err.find(kPassword), std::string::npos);
}

TEST(PlayerProcess, SavedDocumentBesideTheExecutableIsPlayedAndLogged)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"data\\a.txt", "a"}}, "");
    const std::string saved = folder.Write("savedDocument.script", kPlayable);
    const RunResult r = RunPlayer(folder, player, "+nopassword " + HeadlessCapture(0, folder.Path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("playing the saved document " + saved), std::string::npos) << r.err;
}

TEST(PlayerProcess, SavedDocumentElsewhereIsIgnored)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"data\\a.txt", "a"}}, "");
    // Beside the project file and in the current folder, but not beside the player.
    std::filesystem::create_directory(folder / "elsewhere");
    folder.Write("elsewhere/savedDocument.script", kScript);
    const std::string command = "cd '" + (folder / "elsewhere") + "' && '" + player + "' +nopassword";
    const RunResult r = RunPlayer(folder, "/bin/sh", "-c \"" + command + "\"");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Unable to open Vellamorph.Script."), std::string::npos) << r.err;
}

TEST(PlayerProcess, HeadlessCopiesTheLogToTheConsole)
{
    TempFolder folder;
    const std::string zip = folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kPlayable}}, "");
    const RunResult r =
        RunPlayer(folder, VM_PLAYER_PATH, "+nopassword +document " + zip + " " + HeadlessCapture(0, folder.Path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("\n\r", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("ZipFileArchive::OpenFile: Extracted file Vellamorph.script\n\r"), std::string::npos) << r.out;
}

} // namespace
} // namespace Vellamorph::FXApplication
