#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "PlayerTestSupport.h"
#include "ProjectZip.h"
#include "tests/Support/TempFolder.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXApplication {
namespace {

// A real device drawing offscreen at the given size; null when it cannot start.
D3D11::RenderDevice* MakeDevice(int32_t width, int32_t height)
{
    auto* device = new D3D11::RenderDevice();
    Core::RenderDeviceSettings settings;
    settings.width = width;
    settings.height = height;
    if (device->Create(settings, Core::Array<Core::Window*>()))
        return device;
    delete device;
    return nullptr;
}

// Decodes the saved frame at path into png.
::testing::AssertionResult LoadSavedFrame(const std::string& path, Core::PNGLoader& png)
{
    std::string bytes = TestSupport::ReadBytes(path);
    if (bytes.size() <= 8u)
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    Core::MemStream stream;
    stream.Attach(bytes.data(), bytes.size(), 0);
    if (!png.Load(stream, nullptr, 0, 0, 0))
        return ::testing::AssertionFailure() << path << " does not decode";
    return ::testing::AssertionSuccess();
}

// The automated-testing frame goes through the real device on the software rasteriser: the
// first frame is saved as <folder>\<project name>.png and the player finishes.
TEST(AutomatedTestingCapture, FirstFrameIsSavedUnderTheProjectName)
{
    TestSupport::UseSoftwareVulkan();
    TestSupport::TempFolder folder;
    D3D11::RenderDevice* device = MakeDevice(32, 16);
    ASSERT_NE(device, nullptr);
    device->SetViewport(0, 0, 32, 16);

    TestSupport::PlayerDouble player;
    player.SetDevice(device);
    StartupOptions& opts = player.GetOptions();
    opts.projectPath = Core::Utf8ToWide(folder / "opening.exe");
    opts.automatedTesting = true;
    opts.automatedTestingValue = 0;
    opts.automatedTestingFolder = Core::Utf8ToWide(folder.Path());

    auto* record = new LoadedDocument(&player);
    record->id = 1;
    record->document = TestSupport::MakeDocument({6000});
    record->scene = record->document->GetScene(0);
    record->end = 6000;
    player.Add(record);

    ASSERT_TRUE(record->RenderFrame());
    EXPECT_EQ(record->finished, 1);
    EXPECT_EQ(record->captureFailed, 0);

    Core::PNGLoader png;
    ASSERT_TRUE(LoadSavedFrame(folder / "opening.png", png));
    EXPECT_EQ(png.width, 32u);
    EXPECT_EQ(png.height, 16u);
    // Alpha is kept: four channels.
    EXPECT_EQ(png.channels, 4u);

    player.TakeDevice();
    // The records go before the device they rendered with.
    for (LoadedDocument* each : std::vector<LoadedDocument*>(player.GetLoadedDocuments()))
        player.UnloadDocument(each->id);
    delete device;
}

// A packed project whose one layer holds the layer root with a background colour, played
// from start-up to the captured first frame.
TEST(AutomatedTestingCapture, PlayedProjectFrameShowsTheBackground)
{
    TestSupport::UseSoftwareVulkan();
    TestSupport::TempFolder folder;
    const std::string script =
        "<Vellamorph version=\"1\" timeBase=\"6000\">\r\n"
        "<Settings>\r\n<WidescreenMode value=\"1\"/>\r\n<FadeLoader value=\"0\"/>\r\n</Settings>\r\n"
        "<Scene name=\"S\" id=\"1\">\r\n"
        "<Layer name=\"L\" expanded=\"1\" visible=\"1\" solo=\"0\" guid=\"LAYER\">\r\n"
        "<Time>\r\n<Segment start=\"0\" end=\"60000\" uid=\"1\"/>\r\n</Time>\r\n"
        "<Effect classId=\"D8716FA9-188C-4B31-BF77-BD48D6BF39B0\" expanded=\"0\" visible=\"1\" "
        "name=\"Root\" guid=\"ROOT\" rect=\"0 0 100 30\" >\r\n"
        "<PropertyManager>\r\n<GRP name=\"Attributes\" expand=\"1\">\r\n"
        "<PRP name=\"Background Colour\" propertyType=\"1\" numChannels=\"4\" locked=\"0\" "
        "groupVisible=\"1\" instance=\"0\" value=\"0.2,0.4,0.6,1.0\"/>\r\n"
        "</GRP>\r\n</PropertyManager>\r\n</Effect>\r\n</Layer>\r\n</Scene>\r\n</Vellamorph>\r\n";
    const std::string project = folder / "opening.vmproj";
    TestSupport::WriteZip(project, {{u"Vellamorph.script", script}}, "");

    TestSupport::PlayerDouble player;
    player.SetDefaultPassword("");
    player.SetSavedDocumentPath(Core::Utf8ToWide(folder / "savedDocument.script"));
    CommandLineArgs args("x +document " + project + " +automatedtesting 0 " + folder.Path());
    ASSERT_TRUE(player.Init(args));
    ASSERT_TRUE(player.OpenProjectFile(false));

    D3D11::RenderDevice* device = MakeDevice(32, 18);
    ASSERT_NE(device, nullptr);
    player.SetDevice(device);

    ASSERT_EQ(player.LoadDocument(), 1u);
    LoadedDocument* record = player.FindLoadedDocument(1);
    ASSERT_TRUE(record->Start());
    ASSERT_TRUE(record->AdvanceTime());
    ASSERT_TRUE(record->RenderFrame());
    EXPECT_EQ(record->finished, 1);
    EXPECT_EQ(record->captureFailed, 0);

    Core::PNGLoader png;
    png.swapRedBlue = false;
    ASSERT_TRUE(LoadSavedFrame(folder / "opening.png", png));
    ASSERT_EQ(png.width, 32u);
    ASSERT_EQ(png.height, 18u);
    ASSERT_NE(png.pixels, nullptr);
    // The linear background 0.2, 0.4, 0.6 saved in sRGB gamma, over the whole frame.
    for (uint32_t i = 0; i < 32u * 18u; ++i) {
        const uint8_t* pixel = png.pixels + i * 4u;
        EXPECT_NEAR(pixel[0], 124, 1) << i;
        EXPECT_NEAR(pixel[1], 170, 1) << i;
        EXPECT_NEAR(pixel[2], 203, 1) << i;
        ASSERT_EQ(pixel[3], 255) << i;
    }

    player.TakeDevice();
    player.UnloadDocument(1);
    delete device;
}

} // namespace
} // namespace Vellamorph::FXApplication
