#include "Vellamorph-FX/FXApplication/ScriptSettingsReader.h"

#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXApplication {
namespace {

TEST(ScriptSettingsReader, TakesTheSettingsOfTheScriptAndRestoresTheCurrentDocument)
{
    TestSupport::LogCapture log;
    FXBase::Document mine;
    const std::string text = "<Vellamorph guid=\"G-1\" version=\"1\" timeBase=\"6000\" >\r\n<Settings>\r\n"
                             "<Title value=\"My Show\"/>\r\n<EndBehavior value=\"2\"/>\r\n<ShowSetup value=\"0\"/>\r\n"
                             "<WidescreenMode value=\"6\"/>\r\n<OculusSettings oculusEnabled=\"0\" />\r\n"
                             "</Settings>\r\n<Scene name=\"S\" id=\"1\">\r\n</Scene>\r\n</Vellamorph>\r\n";
    ProjectSettings settings;
    ScriptSettingsReader reader;
    // The settings pass stops at the end of Settings.
    EXPECT_FALSE(reader.ReadSettings(text.data(), text.size(), ProjectSettingsReader::kLoadModeSettings, settings));
    EXPECT_EQ(settings.title, "My Show");
    EXPECT_EQ(settings.endBehavior, 2);
    EXPECT_FALSE(settings.showSetup);
    EXPECT_EQ(settings.widescreenMode, 6);
    EXPECT_FALSE(settings.oculusEnabled);
    EXPECT_EQ(settings.projectGuid, "G-1");
    EXPECT_EQ(FXBase::Document::GetCurrent(), &mine);
}

TEST(ScriptSettingsReader, BrokenScriptKeepsDefaults)
{
    TestSupport::LogCapture log;
    const std::string text = "<Vellamorph><Settings><Title value=\"unterminated";
    ProjectSettings settings;
    ScriptSettingsReader reader;
    EXPECT_FALSE(reader.ReadSettings(text.data(), text.size(), ProjectSettingsReader::kLoadModeSettings, settings));
    EXPECT_EQ(settings.title, "Untitled Project");
}

} // namespace
} // namespace Vellamorph::FXApplication
