#include "D3D11TestDevice.h"
#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/Device.h"
#include "Vellamorph-D3D11/GPUTimer.h"
#include "Vellamorph-D3D11/NCAMHandler.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "tests/Support/LogCapture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

Platform::AdapterOverride MakeAdapter(const std::u16string& description, uint32_t level = 0xB100,
                                      uint64_t memory = 8589934592ull)
{
    Platform::AdapterOverride adapter;
    adapter.desc.description = description;
    adapter.desc.vendorId = 0x10DE;
    adapter.desc.deviceId = 0x2206;
    adapter.desc.dedicatedVideoMemory = memory;
    adapter.desc.driverVersion = "31.0.15.1234";
    adapter.featureLevel = level;
    return adapter;
}

std::vector<std::string> Messages(const LogCapture& log)
{
    std::vector<std::string> messages;
    for (const auto& record : log.records)
        messages.push_back(record.message);
    return messages;
}

bool Has(const LogCapture& log, const std::string& message)
{
    const std::vector<std::string> messages = Messages(log);
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::UseSoftwareVulkan(); }
    void TearDown() override { Platform::Factory::SetAdapterOverrides({}); }

    bool CreateHeadless(RenderDevice& device, const std::string& adapterName = "", int32_t width = 640,
                        int32_t height = 480)
    {
        Core::RenderDeviceSettings settings;
        settings.adapterName = adapterName;
        settings.width = width;
        settings.height = height;
        return device.Create(settings, Core::Array<Core::Window*>());
    }
};

TEST_F(RenderDeviceTest, HeadlessCreateSaysSoAndSucceeds)
{
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device));
    EXPECT_TRUE(Has(log, "RenderDevice::Create: no windows supplied - assuming headless output."));
    EXPECT_TRUE(Has(log, "Renderdevice creation completed successfully."));
    EXPECT_TRUE(Has(log, "Using 8 bit back buffer."));
    EXPECT_NE(device.GetDevice(), nullptr);
    EXPECT_NE(device.GetContext(), nullptr);
    EXPECT_GE(device.GetFeatureLevel(), 0xB000u);
    EXPECT_EQ(device.GetSettings().multisample, 1);
    EXPECT_NE(device.GetGPUTimer(), nullptr);
    EXPECT_EQ(GPUTimer::GetInstance(), device.GetGPUTimer());
    EXPECT_NE(device.GetNCAMHandler(), nullptr);
    EXPECT_EQ(device.GetSwapChainDesc().format, 28u);
    EXPECT_EQ(device.GetSwapChainDesc().bufferCount, 4u);
    EXPECT_EQ(device.GetDeviceKind(), 2);
    EXPECT_EQ(RenderDevice::GetInstance(), &device);
}

TEST_F(RenderDeviceTest, VendorAdapterIsChosenOverTheFirst)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Foo"), MakeAdapter(u"GeForce X")});
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device));
    EXPECT_TRUE(Has(log, "Adapters:"));
    EXPECT_TRUE(Has(log, "Found adapter: foo (0)"));
    EXPECT_TRUE(Has(log, "Found adapter: geforce x (1)"));
    EXPECT_TRUE(Has(log, "Using adapter: geforce x (1), version: 31.0.15.1234, dedicated VRAM: 8 gb."));
    EXPECT_TRUE(Has(log, "TdrDelay: 0. TdrDdiDelay: 0"));
    EXPECT_EQ(device.GetAdapterName(), "GeForce X (1)");
    EXPECT_EQ(device.GetDriverVersion(), "31.0.15.1234");
    ASSERT_NE(device.GetAdapter(), nullptr);
    EXPECT_EQ(device.GetAdapter()->GetDesc().description, u"GeForce X");
}

TEST_F(RenderDeviceTest, RequestedAdapterWinsInAnyLetterCase)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Radeon Pro"), MakeAdapter(u"Plain Card")});
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device, "PLAIN CARD (1)"));
    EXPECT_TRUE(Has(log, "Using adapter: plain card (1), version: 31.0.15.1234, dedicated VRAM: 8 gb."));
    EXPECT_EQ(device.GetAdapterName(), "Plain Card (1)");
}

struct VendorCase {
    const char16_t* second;
    const char* chosen;
};

class VendorWordTest : public RenderDeviceTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorWordTest, CountsAsASubstringOfTheLoweredName)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Basic"), MakeAdapter(GetParam().second)});
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device));
    EXPECT_EQ(device.GetAdapterName(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Names, VendorWordTest,
                         ::testing::Values(VendorCase{u"Lambda Graphics", "Basic (0)"},
                                           VendorCase{u"Camden Graphics", "Camden Graphics (1)"},
                                           VendorCase{u"NVIDIA RTX", "NVIDIA RTX (1)"},
                                           VendorCase{u"AMD FirePro", "AMD FirePro (1)"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(RenderDeviceTest, WithoutVendorOrRequestTheFirstQualifyingAdapterIsUsed)
{
    Platform::Factory::SetAdapterOverrides(
        {MakeAdapter(u"Old Card", 0xA100), MakeAdapter(u"Microsoft Basic Render Driver"), MakeAdapter(u"Second")});
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device, "no such adapter"));
    EXPECT_FALSE(Has(log, "Found adapter: old card (0)"));
    EXPECT_FALSE(Has(log, "Found adapter: microsoft basic render driver (1)"));
    EXPECT_TRUE(Has(log, "Using adapter: second (2), version: 31.0.15.1234, dedicated VRAM: 8 gb."));
}

TEST_F(RenderDeviceTest, NoQualifyingAdapterFailsCreate)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Old Card", 0xA100), MakeAdapter(u"Broken", 0)});
    RenderDevice device;
    LogCapture log;
    EXPECT_FALSE(CreateHeadless(device));
    EXPECT_TRUE(Has(log, "No DX11-compatible DirectX device found."));
    EXPECT_EQ(device.GetDevice(), nullptr);
}

TEST_F(RenderDeviceTest, WarpNameUsesTheSoftwareRasteriserWithoutAdapter)
{
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device, "Microsoft WARP Driver"));
    EXPECT_TRUE(Has(log, "Using WARP adapter."));
    EXPECT_FALSE(log.Contains("Using adapter: "));
    EXPECT_FALSE(log.Contains("TdrDelay"));
    EXPECT_EQ(device.GetAdapter(), nullptr);
    EXPECT_EQ(device.GetAdapterName(), "Microsoft WARP Driver");
    EXPECT_NE(device.GetDevice(), nullptr);
}

TEST_F(RenderDeviceTest, LowerCaseWarpNameIsAnOrdinaryAdapterName)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Foo"), MakeAdapter(u"Quadro Z")});
    RenderDevice device;
    LogCapture log;
    ASSERT_TRUE(CreateHeadless(device, "microsoft warp driver"));
    EXPECT_FALSE(Has(log, "Using WARP adapter."));
    EXPECT_EQ(device.GetAdapterName(), "Quadro Z (1)");
}

struct SizeCase {
    int32_t requested;
    float expected;
};

class OutputSizeTest : public RenderDeviceTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OutputSizeTest, IsClampedToTheSupportedRange)
{
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device, "", GetParam().requested, 8));
    EXPECT_EQ(device.GetOutputViewport().width, GetParam().expected);
    EXPECT_EQ(device.GetSwapChainDesc().width, static_cast<uint32_t>(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Widths, OutputSizeTest,
                         ::testing::Values(SizeCase{2, 4.0f}, SizeCase{640, 640.0f}, SizeCase{20000, 16384.0f}),
                         [](const auto& info) { return "Width" + std::to_string(info.param.requested); });

TEST_F(RenderDeviceTest, SixteenBitBackBufferFallsBackWithoutDisplaySupport)
{
    RenderDevice device;
    Core::RenderDeviceSettings settings;
    settings.backBuffer16 = 1;
    LogCapture log;
    ASSERT_TRUE(device.Create(settings, Core::Array<Core::Window*>()));
    // Headless output has no display format.
    EXPECT_TRUE(Has(log, "16 bit back buffer not supported."));
    EXPECT_EQ(device.GetSwapChainDesc().format, 28u);
    EXPECT_EQ(device.GetSettings().backBuffer16, 0);
}

TEST_F(RenderDeviceTest, ViewportRoundTrips)
{
    RenderDevice device;
    device.SetViewport(0, 0, 1920, 1080);
    int32_t x = -1, y = -1, w = 0, h = 0;
    device.GetViewport(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST_F(RenderDeviceTest, EnumerateAdaptersListsQualifyingAdaptersByPosition)
{
    Platform::Factory::SetAdapterOverrides(
        {MakeAdapter(u"Old Card", 0xA100), MakeAdapter(u"Card A"), MakeAdapter(u"Card B")});
    RenderDevice device;
    Core::Array<Core::RenderAdapterInfo> list;
    LogCapture log;
    ASSERT_TRUE(device.EnumerateAdapters(list, false, true));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].name, "Card A (0)");
    EXPECT_EQ(list[0].key, "Card A (0)");
    EXPECT_EQ(list[1].name, "Card B (1)");
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[0].outputs.Count(), 0u);
    EXPECT_TRUE(Has(log, "RenderDevice::EnumerateAdapters - Adapter feature level 41216 is below 45056"));
    const std::vector<std::string> messages = Messages(log);
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "RenderDevice::EnumerateAdapters - Headless, skipping output enumeration."),
              2);
    EXPECT_TRUE(Has(log, "RenderDevice::EnumerateAdapters - Done enumerating devices"));
}

TEST_F(RenderDeviceTest, EnumerateAdaptersLogsAndLeavesOutTheBasicRenderDriver)
{
    Platform::Factory::SetAdapterOverrides({MakeAdapter(u"Microsoft Basic Render Driver"), MakeAdapter(u"Broken", 0)});
    RenderDevice device;
    Core::Array<Core::RenderAdapterInfo> list;
    LogCapture log;
    ASSERT_TRUE(device.EnumerateAdapters(list, false, false));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(Has(log, "RenderDevice::EnumerateAdapters - Adapter Microsoft Basic Render Driver"));
    EXPECT_TRUE(Has(log, "RenderDevice::EnumerateAdapters - Couldn't create device"));
}

TEST_F(RenderDeviceTest, DestroyingWithARegisteredListenerReportsALeak)
{
    auto device = std::make_unique<RenderDevice>();
    ASSERT_TRUE(CreateHeadless(*device));
    auto* texture = new Texture();
    LogCapture log;
    device.reset();
    EXPECT_TRUE(Has(log, "Not all render device listeners were removed."));
    EXPECT_TRUE(Has(log, "not all listeners removed (possible memleak)"));
    EXPECT_TRUE(Has(log, "RenderDevice.Close Completed."));
    EXPECT_EQ(RenderDevice::GetInstance(), nullptr);
    texture->Release();  // no device to leave any more
}

TEST_F(RenderDeviceTest, CloseReleasesTheDeviceObjectsAndIsSafeTwice)
{
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device));
    LogCapture log;
    device.Close();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"RenderDevice.Close", "Clearing Device Context",
                                                       "Releasing Device Context", "Releasing Adapter",
                                                       "Releasing Factory", "Releasing D3D",
                                                       "RenderDevice.Close Completed."}));
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_EQ(device.GetContext(), nullptr);
    log.Clear();
    device.Close();
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"RenderDevice.Close", "RenderDevice.Close Completed."}));
}

TEST_F(RenderDeviceTest, FlushWithWaitReturnsOnceTheGpuIsDone)
{
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device));
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(2, 2, 1, 42, false, nullptr, 0, 0, true, 0));
    auto* staging = new Texture();
    ASSERT_TRUE(staging->CreateStaging(2, 2, 1, 42));
    texture->ClearUAV(3);
    device.GetContext()->CopyResource(staging->GetTexture(), texture->GetTexture());
    device.Flush(true);
    // The GPU is done: a read that does not wait succeeds.
    MappedRegion region;
    ASSERT_TRUE(staging->LockRead(0, &region, false));
    EXPECT_EQ(*static_cast<const uint32_t*>(region.data), 3u);
    staging->Unlock(0);
    staging->Release();
    texture->Release();
}

TEST_F(RenderDeviceTest, ExternalOutputTakesTheHostTargetsSize)
{
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device));
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(320, 200, 28, 1));
    ASSERT_TRUE(device.SetExternalOutput(target, nullptr));
    EXPECT_EQ(device.GetExternalTarget(), target);
    EXPECT_EQ(device.GetSettings().width, 320);
    EXPECT_EQ(device.GetSettings().height, 200);
    EXPECT_EQ(device.GetOutputViewport().width, 320.0f);
    ASSERT_TRUE(device.SetExternalOutput(target, nullptr));  // the same target: nothing changes
    EXPECT_EQ(target->GetRefCount(), 2);
    ASSERT_TRUE(device.SetExternalOutput(nullptr, nullptr));
    EXPECT_EQ(device.GetExternalTarget(), nullptr);
    EXPECT_EQ(target->GetRefCount(), 1);
    target->Release();
}

TEST_F(RenderDeviceTest, ExternalOutputWrapsAHostTexture)
{
    RenderDevice device;
    ASSERT_TRUE(CreateHeadless(device));
    auto* texture = new Texture();
    Platform::Texture2DDesc desc;
    desc.width = 64;
    desc.height = 32;
    desc.format = 28;
    desc.bindFlags = Platform::BindFlag::RenderTarget | Platform::BindFlag::ShaderResource;
    ASSERT_TRUE(texture->CreateFromDesc(desc, nullptr, 0, 0));
    ASSERT_TRUE(device.SetExternalOutput(nullptr, texture));
    ASSERT_NE(device.GetExternalTarget(), nullptr);
    EXPECT_EQ(device.GetExternalTarget()->GetTexture()->GetTexture(), texture->GetTexture());
    EXPECT_EQ(device.GetSettings().width, 64);
    RenderTarget* wrapped = device.GetExternalTarget();
    ASSERT_TRUE(device.SetExternalOutput(nullptr, texture));
    EXPECT_EQ(device.GetExternalTarget(), wrapped);
    texture->Release();
}

TEST_F(RenderDeviceTest, DestroyingTheDeviceReleasesTheExternalTarget)
{
    auto device = std::make_unique<RenderDevice>();
    ASSERT_TRUE(CreateHeadless(*device));
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(16, 16, 28, 1));
    ASSERT_TRUE(device->SetExternalOutput(target, nullptr));
    target->Release();  // the device holds the last reference
    LogCapture log;
    device.reset();
    EXPECT_FALSE(log.Contains("Not all render device listeners were removed."));
}

TEST_F(RenderDeviceTest, FlushWithoutAContextDoesNothing)
{
    RenderDevice device;
    LogCapture log;
    device.Flush(true);
    EXPECT_TRUE(log.records.empty());
}

TEST_F(RenderDeviceTest, AbsentServicesSaySo)
{
    RenderDevice device;
    LogCapture log;
    EXPECT_EQ(device.CreateDirectShowHandler(), nullptr);
    EXPECT_FALSE(device.CreateNDIHandler());
    EXPECT_FALSE(device.CreateKinect2Handler());
    EXPECT_EQ(device.CreateHMD(0), 1);
    EXPECT_EQ(device.CreateHMD(9), 3);
    EXPECT_EQ(device.GetXsensManager(), nullptr);
    EXPECT_EQ(device.GetXsensManager(), nullptr);  // said once
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"DirectShow video capture is not available on this platform.",
                                                       "NDI output is not available on this platform.",
                                                       "Kinect 2 depth camera is not available on this platform.",
                                                       "Oculus Rift head-mounted display is not available on this "
                                                       "platform.",
                                                       "Xsens motion capture is not available on this platform."}));
}

TEST_F(RenderDeviceTest, SecondInstanceIsReportedAndTakesOver)
{
    RenderDevice first;
    LogCapture log;
    {
        RenderDevice second;
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].message, "renderdevice instance allready created");
        EXPECT_EQ(log.records[0].condition, "g_renderDevice == 0");
        EXPECT_EQ(RenderDevice::GetInstance(), &second);
    }
}

TEST(DXGIErrorNames, NameTheKnownResults)
{
    EXPECT_STREQ(GetDXGIErrorName(Platform::Result::DeviceRemoved), "DXGI_ERROR_DEVICE_REMOVED");
    EXPECT_STREQ(GetDXGIErrorName(Platform::Result::DeviceHung), "DXGI_ERROR_DEVICE_HUNG");
    EXPECT_STREQ(GetDXGIErrorName(Platform::Result::InvalidCall), "DXGI_ERROR_INVALID_CALL");
    EXPECT_STREQ(GetDXGIErrorName(Platform::Result::Fail), "Unknown");
}

} // namespace
} // namespace Vellamorph::D3D11
