#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"

#include "PlayerTestSupport.h"
#include "ProjectZip.h"
#include "tests/Support/TempFolder.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXApplication {
namespace {

// The automated-testing frame goes through the real device on the software rasteriser: the
// first frame is saved as <folder>\<project name>.png and the player finishes.
TEST(AutomatedTestingCapture, FirstFrameIsSavedUnderTheProjectName)
{
    TestSupport::UseSoftwareVulkan();
    TestSupport::TempFolder folder;
    auto* device = new D3D11::RenderDevice();
    Core::RenderDeviceSettings settings;
    settings.width = 32;
    settings.height = 16;
    ASSERT_TRUE(device->Create(settings, Core::Array<Core::Window*>()));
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

    std::string bytes = TestSupport::ReadBytes(folder / "opening.png");
    ASSERT_GT(bytes.size(), 8u);
    Core::MemStream stream;
    stream.Attach(bytes.data(), bytes.size(), 0);
    Core::PNGLoader png;
    ASSERT_TRUE(png.Load(stream, nullptr, 0, 0, 0));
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

} // namespace
} // namespace Vellamorph::FXApplication
