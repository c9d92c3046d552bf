#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"

#include "PlayerTestSupport.h"
#include "ProjectZip.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::LogCapture;
using TestSupport::TempFolder;

std::string Script(const std::string& settings)
{
    return "<Vellamorph timeBase=\"6000\">\r\n<Settings>\r\n<Title value=\"Show\"/>\r\n" + settings +
           "</Settings>\r\n"
           "<Scene name=\"First\" id=\"1\">\r\n"
           "<Layer name=\"A\" guid=\"11111111-1111-1111-1111-111111111111\">\r\n"
           "<Time>\r\n<Segment start=\"0\" end=\"3000\" uid=\"1\"/>\r\n</Time>\r\n</Layer>\r\n</Scene>\r\n"
           "<Scene name=\"Second\" id=\"2\">\r\n"
           "<Layer name=\"B\" guid=\"22222222-2222-2222-2222-222222222222\">\r\n"
           "<Time>\r\n<Segment start=\"0\" end=\"9000\" uid=\"1\"/>\r\n</Time>\r\n</Layer>\r\n</Scene>\r\n"
           "</Vellamorph>\r\n";
}

// A device whose deletion the test can see.
class OwnedDevice : public TestSupport::RecordingDevice {
public:
    explicit OwnedDevice(bool* deleted) : m_deleted(deleted) {}
    ~OwnedDevice() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

// The player started on a packed project holding the given script, with a device of the
// given size.
class DocumentLoad : public ::testing::Test {
protected:
    void Start(const std::string& script, const std::string& options = "", int32_t width = 1920,
               int32_t height = 1200)
    {
        zipPath = folder / "show.vmproj";
        TestSupport::WriteZip(zipPath, {{u"Vellamorph.script", script}}, "");
        player.SetDefaultPassword("");
        player.SetSavedDocumentPath(Core::Utf8ToWide(folder / "savedDocument.script"));
        args = std::make_unique<CommandLineArgs>("x +document " + zipPath + " " + options);
        ASSERT_TRUE(player.Init(*args));
        ASSERT_TRUE(player.OpenProjectFile(false));
        device = new OwnedDevice(&deviceDeleted);
        device->SetSize(width, height);
        player.SetDevice(device);
    }
    void TearDown() override
    {
        if (!deviceDeleted) {
            player.TakeDevice();
            delete device;
        }
    }

    TempFolder folder;
    std::string zipPath;
    std::unique_ptr<CommandLineArgs> args;
    TestSupport::PlayerDouble player;
    OwnedDevice* device = nullptr;
    bool deviceDeleted = false;
};

struct SceneCase {
    const char* name;
    const char* option;
    uint32_t expectedId;
    const char* sceneName;
    double end;
};

class DocumentLoadScene : public DocumentLoad, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(DocumentLoadScene, SceneOptionChoosesTheScene)
{
    const SceneCase& c = GetParam();
    LogCapture log;
    Start(Script(""), c.option);
    log.Clear();
    EXPECT_EQ(player.LoadDocument(), c.expectedId);
    ASSERT_GE(log.records.size(), 2u);
    EXPECT_EQ(log.records.front().message, "Loading document.");
    EXPECT_EQ(log.records.front().file, kApplicationSourceFile);
    EXPECT_TRUE(log.Contains("Loading document completed."));
    if (c.expectedId == 0) {
        EXPECT_TRUE(player.GetLoadedDocuments().empty());
        EXPECT_TRUE(log.Contains("index out of bounds"));
        EXPECT_EQ(player.NextId(), 1u);
        return;
    }
    LoadedDocument* record = player.FindLoadedDocument(c.expectedId);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->scene, nullptr);
    EXPECT_EQ(record->scene->name, c.sceneName);
    EXPECT_EQ(record->end, c.end);
    EXPECT_EQ(record->document->GetNumScenes(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentLoadScene,
                         ::testing::Values(SceneCase{"Default", "", 1, "First", 3000},
                                           SceneCase{"SecondScene", "+scene 1", 1, "Second", 9000},
                                           SceneCase{"NoSuchScene", "+scene 2", 0, "", 0}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(DocumentLoad, NoSuchSceneLogsNothingAfterCompletion)
{
    LogCapture log;
    Start(Script(""), "+scene 2");
    ASSERT_EQ(player.LoadDocument(), 0u);
    ASSERT_FALSE(log.records.empty());
    // Only the scene lookup's own bounds message follows the completion message.
    size_t completed = 0;
    for (size_t i = 0; i < log.records.size(); ++i)
        if (log.records[i].message == "Loading document completed.")
            completed = i;
    ASSERT_EQ(log.records.size(), completed + 2);
    EXPECT_EQ(log.records.back().condition, "index < GetNumScenes()");
}

TEST_F(DocumentLoad, DocumentGetsPathCallbackAndSettings)
{
    Start(Script(""));
    const uint32_t id = player.LoadDocument();
    ASSERT_EQ(id, 1u);
    FXBase::Document* document = player.FindLoadedDocument(id)->document;
    EXPECT_EQ(document->projectPath, Core::Utf8ToWide(zipPath));
    EXPECT_EQ(document->resourceCallback, static_cast<FXBase::ResourceCallback*>(&player));
    EXPECT_EQ(document->settings.title, "Show");
    EXPECT_EQ(FXBase::Document::GetCurrent(), document);
    // Layers are selected separately by default: the layer entry leads the exposed list.
    ASSERT_NE(document->FindExposedLayerProperty(), nullptr);
    EXPECT_EQ(document->FindExposedLayerProperty()->uniqueId, "layerlayerlayer");
    EXPECT_EQ(document->FindExposedLayerProperty()->name, "Tarvo Layer");
}

struct SizeCase {
    const char* name;
    const char* settings;
    int32_t width, height;
    int32_t renderWidth, renderHeight;
    float ratioX, ratioY;
};

class DocumentLoadSize : public DocumentLoad, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DocumentLoadSize, OutputSizing)
{
    const SizeCase& c = GetParam();
    Start(Script(c.settings), "", c.width, c.height);
    ASSERT_EQ(player.LoadDocument(), 1u);
    EXPECT_EQ(device->renderWidth, c.renderWidth);
    EXPECT_EQ(device->renderHeight, c.renderHeight);
    EXPECT_EQ(device->viewport[0], 0);
    EXPECT_EQ(device->viewport[1], 0);
    EXPECT_EQ(device->viewport[2], c.renderWidth);
    EXPECT_EQ(device->viewport[3], c.renderHeight);
    EXPECT_FLOAT_EQ(device->viewportRatioX, c.ratioX);
    EXPECT_FLOAT_EQ(device->viewportRatioY, c.ratioY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLoadSize,
    ::testing::Values(
        SizeCase{"WidescreenOnTallerOutput", "<WidescreenMode value=\"1\"/>\r\n", 1920, 1200, 1920, 1080, 1.0f, 0.9f},
        SizeCase{"PortraitAspectOnWideOutput", "<WidescreenMode value=\"6\"/>\r\n", 1920, 1080, 607, 1080,
                 607.0f / 1920.0f, 1.0f},
        SizeCase{"FixedOutputSize",
                 "<WidescreenMode value=\"1\"/>\r\n<OutputResizeMode value=\"1\"/>\r\n<OutputWidth value=\"800\"/>\r\n"
                 "<OutputHeight value=\"600\"/>\r\n",
                 1920, 1200, 800, 600, 1.0f, 1.0f}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(DocumentLoad, InvalidScriptIsReported)
{
    LogCapture log;
    Start("<Vellamorph timeBase=\"6000\">\r\n<Scene name=\"S\" id=\"1\">\r\n");
    EXPECT_EQ(player.LoadDocument(), 0u);
    EXPECT_TRUE(player.GetLoadedDocuments().empty());
    bool reported = false;
    for (const auto& record : log.records)
        reported = reported || (record.message == "Invalid script in project file." && record.level == 1 &&
                                record.file == kApplicationSourceFile);
    EXPECT_TRUE(reported);
}

TEST_F(DocumentLoad, IdsGrowAndAreNeverReused)
{
    Start(Script(""));
    EXPECT_EQ(player.LoadDocument(), 1u);
    EXPECT_EQ(player.LoadDocument(), 2u);
    EXPECT_TRUE(player.UnloadDocument(1));
    EXPECT_EQ(player.FindLoadedDocument(1), nullptr);
    EXPECT_FALSE(player.UnloadDocument(1));
    EXPECT_EQ(player.LoadDocument(), 3u);
    ASSERT_EQ(player.GetLoadedDocuments().size(), 2u);
    EXPECT_EQ(player.GetLoadedDocuments()[0]->id, 2u);
    EXPECT_EQ(player.GetLoadedDocuments()[1]->id, 3u);
    EXPECT_TRUE(player.UnloadDocument(2));
    EXPECT_TRUE(player.UnloadDocument(3));
    EXPECT_TRUE(player.GetLoadedDocuments().empty());
}

TEST_F(DocumentLoad, CopyTakesTheScenesOfTheFirstDocument)
{
    Start(Script(""), "+scene 1");
    EXPECT_EQ(player.LoadDocumentCopy(), 2u);
    ASSERT_EQ(player.GetLoadedDocuments().size(), 2u);
    LoadedDocument* copy = player.FindLoadedDocument(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->document, player.FindLoadedDocument(1)->document);
    ASSERT_EQ(copy->document->GetNumScenes(), 2u);
    EXPECT_EQ(copy->scene->name, "Second");
}

TEST(DocumentLoadWithoutProject, MakesOneEmptyScene)
{
    TestSupport::PlayerDouble player;
    ASSERT_TRUE(player.InitialiseWithoutProject());
    ASSERT_EQ(player.LoadDocument(), 1u);
    FXBase::Document* document = player.FindLoadedDocument(1)->document;
    ASSERT_EQ(document->GetNumScenes(), 1u);
    EXPECT_EQ(document->GetScene(0)->name, "Main Scene");
    EXPECT_EQ(document->settings.pluginName, "Vellamorph Fwd - DirectX 11");
    EXPECT_EQ(player.FindLoadedDocument(1)->end, 0.0);
}

class DocumentUnload : public DocumentLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(DocumentUnload, UnloadDocumentsTakesEverythingDown)
{
    const bool deleteSource = GetParam();
    Start(Script(""), deleteSource ? "+deleteSource 1" : "");
    ASSERT_EQ(player.LoadDocument(), 1u);
    ASSERT_TRUE(player.UnloadDocuments());
    EXPECT_TRUE(player.GetLoadedDocuments().empty());
    EXPECT_TRUE(deviceDeleted);
    EXPECT_EQ(player.GetRenderDevice(), nullptr);
    EXPECT_EQ(player.GetScriptStream(), nullptr);
    EXPECT_EQ(player.GetProjectArchive(), nullptr);
    EXPECT_EQ(player.GetFactoryManager(), nullptr);
    EXPECT_EQ(std::filesystem::exists(zipPath), !deleteSource);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentUnload, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "DeleteSource" : "KeepSource");
});

TEST_F(DocumentLoad, ReleaseProjectArchiveKeepsTheDocuments)
{
    Start(Script(""));
    ASSERT_EQ(player.LoadDocument(), 1u);
    EXPECT_TRUE(player.ReleaseProjectArchive());
    EXPECT_EQ(player.GetScriptStream(), nullptr);
    EXPECT_EQ(player.GetProjectArchive(), nullptr);
    EXPECT_EQ(player.GetLoadedDocuments().size(), 1u);
}

} // namespace
} // namespace Vellamorph::FXApplication
