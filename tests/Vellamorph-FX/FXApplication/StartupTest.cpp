#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "Vellamorph-FX/FXApplication/ProjectSettingsReader.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"

#include "ProjectZip.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::LogCapture;
using TestSupport::TempFolder;
using TestSupport::WriteZip;

constexpr const char* kPassword = "test-pass1";
const std::string kScript = "<Vellamorph><Settings><Title value=\"Show\"/></Settings></Vellamorph>";

// Stands in for the project-file reader: records what it was handed and answers settings.
class SettingsReaderDouble : public ProjectSettingsReader {
public:
    bool ReadSettings(const char* text, uint64_t length, int loadMode, ProjectSettings& out) override
    {
        ++calls;
        seen.assign(text, static_cast<size_t>(length));
        mode = loadMode;
        out = answer;
        return succeed;
    }
    ProjectSettings answer;
    bool succeed = true;
    int calls = 0;
    int mode = 0;
    std::string seen;
};

struct Startup {
    Startup()
    {
        client.SetDefaultPassword(kPassword);
        client.SetSettingsReader(&reader);
        // No saved document unless a test puts one there.
        client.SetSavedDocumentPath(Core::Utf8ToWide(folder / "savedDocument.script"));
    }
    bool Run(const std::string& line)
    {
        args = std::make_unique<CommandLineArgs>(line);
        client.Init(*args);
        return client.OpenProjectFile(false);
    }
    std::string Script()
    {
        auto* stream = client.GetScriptStream();
        return std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
    }

    TempFolder folder;
    SettingsReaderDouble reader;
    std::unique_ptr<CommandLineArgs> args;
    Stagerun::Client client;
};

TEST(Startup, OpensTheProjectWithTheDefaultPassword)
{
    LogCapture log;
    Startup s;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}, {u"data\\a.txt", "abc"}}, kPassword);
    ASSERT_TRUE(s.Run("x +document " + zip));

    // The script with a terminating zero; the reader saw it without.
    EXPECT_EQ(s.Script(), kScript + std::string(1, '\0'));
    EXPECT_EQ(s.reader.calls, 1);
    EXPECT_EQ(s.reader.mode, 1);
    EXPECT_EQ(s.reader.seen, kScript);
    // The project archive is current for every later project file.
    EXPECT_EQ(Core::FileArchive, s.client.GetProjectArchive());
    // Two factories in the registry, which is the process's one.
    ASSERT_NE(s.client.GetFactoryManager(), nullptr);
    EXPECT_EQ(FXBase::FactoryManager::GetInstance(), s.client.GetFactoryManager());
    ASSERT_EQ(s.client.GetFactoryManager()->GetNumFactories(), 2u);
    EXPECT_EQ(s.client.GetFactoryManager()->GetFactory(0)->name, "FXBase");
    EXPECT_EQ(s.client.GetFactoryManager()->GetFactory(1)->name, "PluginFwd");
    for (const auto& r : log.records)
        EXPECT_EQ(r.message.find(kPassword), std::string::npos) << r.message;
}

TEST(Startup, ArchiveIsNoLongerCurrentAfterTheApplicationGoes)
{
    {
        Startup s;
        const std::string zip = s.folder / "project.zip";
        WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
        ASSERT_TRUE(s.Run("x +document " + zip));
    }
    EXPECT_EQ(Core::FileArchive, nullptr);
    EXPECT_EQ(FXBase::FactoryManager::GetInstance(), nullptr);
}

TEST(Startup, SecondOpenReplacesTheProject)
{
    Startup s;
    const std::string first = s.folder / "first.zip";
    WriteZip(first, {{u"Vellamorph.script", "<First/>"}}, kPassword);
    ASSERT_TRUE(s.Run("x +document " + first));
    const std::string second = s.folder / "second.zip";
    WriteZip(second, {{u"Vellamorph.script", "<Second/>"}}, kPassword);
    s.client.GetOptions().projectPath = Core::Utf8ToWide(second);
    ASSERT_TRUE(s.client.OpenProjectFile(false));
    EXPECT_EQ(s.reader.seen, "<Second/>");
    EXPECT_EQ(Core::FileArchive, s.client.GetProjectArchive());
    EXPECT_EQ(s.client.GetFactoryManager()->GetNumFactories(), 2u);
}

TEST(Startup, PasswordFromTheCommandLine)
{
    Startup s;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, "other-pw");
    ASSERT_TRUE(s.Run("x +password other-pw +document " + zip));
    EXPECT_EQ(s.Script(), kScript + std::string(1, '\0'));
}

TEST(Startup, UnencryptedProjectWithNoPassword)
{
    Startup s;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, "");
    ASSERT_TRUE(s.Run("x +nopassword +document " + zip));
    EXPECT_EQ(s.reader.seen, kScript);
}

TEST(Startup, WrongPasswordCannotReadTheScript)
{
    LogCapture log;
    Startup s;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, "other-pw");
    EXPECT_FALSE(s.Run("x +document " + zip));
    EXPECT_TRUE(log.Contains("Unable to open Vellamorph.Script."));
    EXPECT_EQ(s.reader.calls, 0);
}

TEST(Startup, FileThatIsNotAZip)
{
    LogCapture log;
    Startup s;
    const std::string path = s.folder.Write("project.bin", "this is not a zip archive at all");
    EXPECT_FALSE(s.Run("x +document " + path));
    ASSERT_FALSE(log.records.empty());
    const auto& last = log.records.back();
    EXPECT_EQ(last.message, "Unable to open project file.");
    EXPECT_EQ(last.level, 1);
    EXPECT_EQ(last.file, "Vellamorph-FX/FXApplication/Application");
    EXPECT_EQ(s.client.GetFactoryManager(), nullptr);
}

TEST(Startup, MissingProjectFile)
{
    LogCapture log;
    Startup s;
    EXPECT_FALSE(s.Run("x +document " + (s.folder / "missing.zip")));
    EXPECT_TRUE(log.Contains("Unable to open project file."));
}

TEST(Startup, ZipWithoutTheScript)
{
    LogCapture log;
    Startup s;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"other.txt", "x"}}, kPassword);
    EXPECT_FALSE(s.Run("x +document " + zip));
    EXPECT_EQ(log.records.back().message, "Unable to open Vellamorph.Script.");
    EXPECT_EQ(s.client.GetFactoryManager(), nullptr);
}

TEST(Startup, EmptyPackedScriptCountsAsMissing)
{
    LogCapture log;
    Startup s;
    const std::string zip = s.folder.Write("project.zip", TestSupport::StoredZip({{u"Vellamorph.script", ""}}));
    EXPECT_FALSE(s.Run("x +nopassword +document " + zip));
    EXPECT_TRUE(log.Contains("Unable to open Vellamorph.Script."));
}

TEST(Startup, StoredScriptIsRead)
{
    Startup s;
    const std::string zip = s.folder.Write("project.zip", TestSupport::StoredZip({{u"Vellamorph.script", kScript}}));
    ASSERT_TRUE(s.Run("x +nopassword +document " + zip));
    EXPECT_EQ(s.reader.seen, kScript);
}

// Damaged project files: each gives a clear message and a failed start-up, never a crash.
struct DamagedCase {
    const char* name;
    std::string (*bytes)();
    const char* message;
};

std::string ValidStored() { return TestSupport::StoredZip({{u"Vellamorph.script", kScript}}); }

class DamagedProject : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedProject, FailsWithAMessage)
{
    LogCapture log;
    Startup s;
    const std::string path = s.folder.Write("project.zip", GetParam().bytes());
    EXPECT_FALSE(s.Run("x +nopassword +document " + path));
    EXPECT_TRUE(log.Contains(GetParam().message));
    EXPECT_EQ(s.reader.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, DamagedProject,
    testing::Values(
        DamagedCase{"EmptyFile", [] { return std::string(); }, "Unable to open project file."},
        DamagedCase{"EndRecordSignatureOnlyOpensAsEmpty", [] { return std::string("PK\x05\x06"); }, "Unable to open Vellamorph.Script."},
        DamagedCase{"TruncatedBeforeTheDirectory",
                    [] { const std::string z = ValidStored(); return z.substr(0, z.size() / 2); },
                    "Unable to open project file."},
        DamagedCase{"DirectoryOffsetPastTheEnd",
                    [] {
                        std::string z = ValidStored();
                        z[z.size() - 6] = '\x7f';  // central directory offset, high byte
                        z[z.size() - 5] = '\x7f';
                        return z;
                    },
                    "Unable to open project file."},
        DamagedCase{"EntrySizeLargerThanTheFile",
                    [] {
                        std::string z = ValidStored();
                        const size_t central = z.find("PK\x01\x02");
                        for (size_t i = 20; i < 28; ++i)
                            z[central + i] = '\x7f';  // compressed and uncompressed sizes
                        return z;
                    },
                    "Unable to open Vellamorph.Script."},
        DamagedCase{"ScriptBytesCorrupted",
                    [] {
                        std::string z = ValidStored();
                        z[30 + 17 + 3] ^= 0x55;  // inside the stored script: the CRC no longer matches
                        return z;
                    },
                    "Unable to open Vellamorph.Script."}),
    Vellamorph::TestSupport::NameFromLabel());

TEST(Startup, ScriptFileOnDiskIsNotTakenForTheEntry)
{
    LogCapture log;
    Startup s;
    s.folder.Write("Vellamorph.script", kScript);
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"other.txt", "x"}}, kPassword);
    EXPECT_FALSE(s.Run("x +document " + zip));
    EXPECT_TRUE(log.Contains("Unable to open Vellamorph.Script."));
}

TEST(Startup, SavedDocumentTakesThePlaceOfThePackedScript)
{
    LogCapture log;
    Startup s;
    const std::string saved = s.folder.Write("savedDocument.script", "<Saved/>");
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run("x +document " + zip));
    EXPECT_EQ(s.reader.seen, "<Saved/>");
    EXPECT_TRUE(log.Contains("playing the saved document " + saved));
    EXPECT_EQ(Core::FileArchive, s.client.GetProjectArchive());
}

TEST(Startup, EmptySavedDocumentIsStillTaken)
{
    Startup s;
    s.folder.Write("savedDocument.script", "");
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run("x +document " + zip));
    EXPECT_EQ(s.reader.calls, 1);
    EXPECT_EQ(s.reader.seen, "");
    EXPECT_EQ(s.Script(), std::string(1, '\0'));
}

TEST(Startup, SavedDocumentDefaultsToTheFolderOfTheExecutable)
{
    Stagerun::Client client;
    SettingsReaderDouble reader;
    client.SetSettingsReader(&reader);
    client.SetDefaultPassword(kPassword);
    TempFolder folder;
    const std::string zip = folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    CommandLineArgs args("x +document " + zip);
    client.Init(args);
    ASSERT_TRUE(client.OpenProjectFile(false));
    // No savedDocument.script sits beside the test program.
    EXPECT_EQ(reader.seen, kScript);
}

TEST(Startup, SettingsAreTakenIntoTheOptions)
{
    Startup s;
    s.reader.answer.title = "My Show";
    s.reader.answer.widescreenMode = 6;
    s.reader.answer.showSetup = false;
    s.reader.answer.endBehavior = 1;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run("x +exposecoloursascolours 1 +document " + zip));
    const StartupOptions& o = s.client.GetOptions();
    EXPECT_EQ(o.title, "My Show");
    EXPECT_EQ(o.widescreenMode, 6);
    EXPECT_FALSE(o.showSetupDialog);
    EXPECT_TRUE(o.looping);
    EXPECT_EQ(s.client.GetSettings().title, "My Show");
    EXPECT_TRUE(s.client.GetSettings().exposeColoursAsColours);
}

struct LoopCase {
    const char* name;
    int32_t endBehavior;
    const char* option;
    bool looping;
};

class EndBehaviourLooping : public testing::TestWithParam<LoopCase> {};

TEST_P(EndBehaviourLooping, Looping)
{
    Startup s;
    s.reader.answer.endBehavior = GetParam().endBehavior;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run(std::string("x ") + GetParam().option + " +document " + zip));
    EXPECT_EQ(s.client.GetOptions().looping, GetParam().looping);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndBehaviourLooping,
                         testing::Values(LoopCase{"LoopsWithoutOption", 1, "", true},
                                         LoopCase{"OptionZeroCannotTurnItOff", 1, "+looping 0", true},
                                         LoopCase{"StopKeepsTheOption", 2, "+looping 1", true},
                                         LoopCase{"StopWithoutOption", 2, "", false},
                                         LoopCase{"WrapWithoutOption", 0, "", false}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(Startup, NoSetupOneOverridesTheProjectsShowSetup)
{
    Startup s;
    s.reader.answer.showSetup = true;
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run("x +nosetup 1 +document " + zip));
    EXPECT_FALSE(s.client.GetOptions().showSetupDialog);
}

TEST(Startup, FailedSettingsParseDoesNotFailStartup)
{
    Startup s;
    s.reader.succeed = false;
    s.reader.answer.title = "Half";
    const std::string zip = s.folder / "project.zip";
    WriteZip(zip, {{u"Vellamorph.script", kScript}}, kPassword);
    ASSERT_TRUE(s.Run("x +document " + zip));
    EXPECT_EQ(s.client.GetOptions().title, "Half");
}

TEST(Startup, WithoutProjectTheSettingsAreDefaults)
{
    SettingsReaderDouble reader;
    Stagerun::Client client;
    client.SetSettingsReader(&reader);
    CommandLineArgs args("x");
    client.Init(args);
    ASSERT_TRUE(client.InitialiseWithoutProject());
    EXPECT_EQ(reader.calls, 0);
    EXPECT_EQ(client.GetProjectArchive(), nullptr);
    EXPECT_EQ(client.GetOptions().title, "Untitled Project");
    EXPECT_EQ(client.GetOptions().widescreenMode, 12);
    EXPECT_EQ(client.GetFactoryManager()->GetNumFactories(), 2u);
}

TEST(Startup, ProjectPathDefaultsToTheRunningExecutable)
{
    Stagerun::Client client;
    CommandLineArgs args("x");
    client.Init(args);
    const std::string path = Core::WideToUtf8(client.GetOptions().projectPath);
    EXPECT_NE(path.find("FXApplicationTests"), std::string::npos) << path;
    EXPECT_EQ(path[0], '/');
}

TEST(Startup, RelativeDocumentIsResolvedAgainstTheCurrentFolder)
{
    Stagerun::Client client;
    CommandLineArgs args("x +document project.zip");
    client.Init(args);
    const std::string path = Core::WideToUtf8(client.GetOptions().projectPath);
    EXPECT_TRUE(path.size() > 12 && path.compare(path.size() - 12, 12, "\\project.zip") == 0) << path;
}

TEST(Startup, DeleteSourceNeverNamesTheRunningExecutable)
{
    Stagerun::Client self;
    CommandLineArgs selfArgs("x +deleteSource 1");
    self.Init(selfArgs);
    EXPECT_FALSE(self.MayDeleteSource());

    TempFolder folder;
    const std::string zip = folder.Write("project.zip", "z");
    Stagerun::Client other;
    CommandLineArgs otherArgs("x +deleteSource 1 +document " + zip);
    other.Init(otherArgs);
    EXPECT_TRUE(other.MayDeleteSource());

    Stagerun::Client off;
    CommandLineArgs offArgs("x +document " + zip);
    off.Init(offArgs);
    EXPECT_FALSE(off.MayDeleteSource());
}

TEST(Client, Slots)
{
    Stagerun::Client client;
    EXPECT_TRUE(client.IsLoadingScreenEnabled());
    EXPECT_FALSE(client.ShowMouseCursor());
    client.GetOptions().showMouseCursor = true;
    EXPECT_TRUE(client.ShowMouseCursor());
    EXPECT_EQ(client.ShowSetupDialog(client.GetOptions()), 1);
    EXPECT_TRUE(client.OnLostDevice());
    EXPECT_TRUE(client.OnResetDevice());
    EXPECT_EQ(client.MainLoop(), 0);
}

} // namespace
} // namespace Vellamorph::FXApplication
