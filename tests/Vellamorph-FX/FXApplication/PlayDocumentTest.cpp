// The player end to end: a packed project is played headless to its automated-testing
// frame, which is saved as a PNG and checked pixel by pixel.
#include "PlayerRun.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/System/MemStream.h"

#include <gtest/gtest.h>

#include <filesystem>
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

constexpr const char* kPassword = "e2e-pass-17";
// Magenta survives any transfer between linear and gamma output unchanged.
constexpr const char* kMagenta = "1.000000,0.000000,1.000000,1.000000";

struct Picture {
    bool loaded = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::string rgba;
};

Picture DecodePng(const std::string& path)
{
    Picture picture;
    const std::string bytes = ReadBytes(path);
    if (bytes.empty())
        return picture;
    Core::MemStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0, Core::Stream::kBegin);
    Core::PNGLoader loader;
    loader.swapRedBlue = false;
    picture.loaded = loader.Load(stream, nullptr, 0, 0, 0);
    picture.width = loader.width;
    picture.height = loader.height;
    picture.channels = loader.channels;
    if (picture.loaded && loader.pixels)
        picture.rgba.assign(reinterpret_cast<const char*>(loader.pixels),
                            size_t(loader.width) * loader.height * loader.channels);
    return picture;
}

TEST(PlayDocument, PackedProjectPlaysHeadlessAndSavesItsFrame)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta)}}, kPassword, "Show");
    const std::string log = folder / "player.log";
    const RunResult r = RunPlayer(folder, player,
                                  std::string("+password ") + kPassword + " " + HeadlessCapture(3, folder.Path()) +
                                      " +logfile " + log);
    EXPECT_EQ(r.status, 0) << r.err;

    const std::string text = ReadBytes(log);
    EXPECT_NE(text.find(" : Loading document.\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" : Loading document completed.\r\n"), std::string::npos) << text;

    // The frame is named after the project file.
    const Picture picture = DecodePng(folder / "Show.png");
    ASSERT_TRUE(picture.loaded) << r.err;
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.height, 360u);
    ASSERT_EQ(picture.channels, 4u);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{320u, 180u}, std::pair{639u, 359u}, std::pair{17u, 301u}}) {
        const size_t at = (size_t(y) * picture.width + x) * 4;
        ASSERT_LE(at + 4, picture.rgba.size());
        EXPECT_GE(uint8_t(picture.rgba[at + 0]), 250) << x << "," << y;
        EXPECT_LE(uint8_t(picture.rgba[at + 1]), 5) << x << "," << y;
        EXPECT_GE(uint8_t(picture.rgba[at + 2]), 250) << x << "," << y;
    }
}

TEST(PlayDocument, WindowedRunPumpsMessagesAndPlaysToItsEnd)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta)}}, kPassword, "Show");
    const std::string log = folder / "player.log";
    // An output window on SDL's offscreen driver: never seen, display or not.
    const RunResult r = RunPlayer(folder, "/usr/bin/env",
                                  "SDL_VIDEODRIVER=offscreen '" + player + "' +password " + kPassword +
                                      " +nosetup 1 +windowed 1 +width 640 +height 360 +automatedtesting 2 " +
                                      folder.Path() + " +logfile " + log);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadBytes(log).find(" : Closing window\r\n"), std::string::npos) << ReadBytes(log);
    EXPECT_TRUE(DecodePng(folder / "Show.png").loaded) << r.err;
}

TEST(PlayDocument, SceneIndexBeyondTheScenesExitsWith255)
{
    TempFolder folder;
    const std::string player =
        PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta, 2)}}, kPassword, "Show");
    const RunResult r = RunPlayer(
        folder, player, std::string("+password ") + kPassword + " +scene 2 " + HeadlessCapture(0, folder.Path()));
    EXPECT_EQ(r.status, 255) << r.err;
    // Headless, the log goes to the console.
    EXPECT_NE(r.out.find("Loading document completed."), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(folder / "Show.png"));
}

TEST(PlayDocument, SecondSceneOfTwoPlays)
{
    TempFolder folder;
    const std::string player =
        PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta, 2)}}, kPassword, "Show");
    const RunResult r = RunPlayer(
        folder, player, std::string("+password ") + kPassword + " +scene 1 " + HeadlessCapture(0, folder.Path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "Show.png"));
}

TEST(PlayDocument, AFrameThatCannotBeSavedIsAFailure)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta)}}, kPassword, "Show");
    // The folder is a file: nothing can be saved below it.
    const std::string blocked = folder.Write("blocked", "not a folder");
    const RunResult r =
        RunPlayer(folder, player, std::string("+password ") + kPassword + " " + HeadlessCapture(0, blocked));
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("the automated-testing frame could not be saved"), std::string::npos) << r.out;
}

TEST(PlayDocument, WrongPasswordExitsWith255AndWritesNoFrame)
{
    TempFolder folder;
    const std::string player = PackPlayer(folder, {{u"Vellamorph.script", PlayableScript(kMagenta)}}, kPassword, "Show");
    const std::string log = folder / "player.log";
    const RunResult r =
        RunPlayer(folder, player, "+password not-the-one " + HeadlessCapture(0, folder.Path()) + " +logfile " + log);
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(ReadBytes(log).find("Unable to open Vellamorph.Script."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "Show.png"));
}

} // namespace
} // namespace Vellamorph::FXApplication
