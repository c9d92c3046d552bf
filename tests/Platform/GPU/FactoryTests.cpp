#include "GPUTestDevice.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

namespace Vellamorph::Platform::Test {
namespace {

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseLavapipe();
        if (Failed(Factory::Create(false, &factory.p)))
            GTEST_SKIP() << "No Vulkan instance; install mesa-vulkan-drivers (scripts/setup).";
    }
    void TearDown() override { Factory::SetAdapterOverrides({}); }

    std::vector<AdapterDesc> List(Factory* f)
    {
        std::vector<AdapterDesc> out;
        for (uint32_t i = 0;; ++i) {
            Ref<Adapter> a;
            if (f->EnumAdapters(i, &a) == Result::NotFound)
                break;
            out.push_back(a->GetDesc());
        }
        return out;
    }

    Ref<Factory> factory;
};

TEST_F(FactoryTest, ListsAdaptersWithSoftwareRasterisersLast)
{
    const auto adapters = List(factory);
    ASSERT_FALSE(adapters.empty()) << "lavapipe should be listed";
    bool softwareSeen = false;
    for (const auto& a : adapters) {
        EXPECT_FALSE(a.description.empty());
        if (a.flags & AdapterFlag::Software)
            softwareSeen = true;
        else
            EXPECT_FALSE(softwareSeen) << "a hardware adapter after a software one";
    }
    Ref<Adapter> past;
    EXPECT_EQ(factory->EnumAdapters(uint32_t(adapters.size()), &past), Result::NotFound);
    EXPECT_EQ(past.p, nullptr);
}

TEST_F(FactoryTest, WarpAdapterIsLavapipe)
{
    Ref<Adapter> warp;
    ASSERT_EQ(factory->EnumWarpAdapter(&warp), Result::Ok);
    const AdapterDesc& d = warp->GetDesc();
    EXPECT_NE(Core::WideToUtf8(d.description).find("llvmpipe"), std::string::npos);
    EXPECT_TRUE(warp->IsSoftware());
    EXPECT_EQ(d.dedicatedVideoMemory, 0u);
    EXPECT_GT(d.sharedSystemMemory, 0u);
    EXPECT_FALSE(d.driverVersion.empty());
    uint32_t level = 0;
    ASSERT_EQ(warp->ProbeFeatureLevel(&level), Result::Ok);
    EXPECT_EQ(level, FeatureLevel::Level_11_1);
    EXPECT_EQ(warp->EnumOutputs(0), Result::NotFound);
    VideoMemoryInfo local;
    ASSERT_EQ(warp->QueryVideoMemoryInfo(0, MemorySegmentGroup::Local, &local), Result::Ok);
    EXPECT_GT(local.budget, 0u);
}

TEST_F(FactoryTest, OverridesReplaceTheListAndStillMakeDevices)
{
    AdapterOverride foo;
    foo.desc.description = u"Foo";
    foo.desc.vendorId = 0x1234;
    AdapterOverride old;
    old.desc.description = u"Old Card";
    old.featureLevel = FeatureLevel::Level_10_1;
    AdapterOverride broken;
    broken.desc.description = u"Broken";
    broken.featureLevel = 0;
    AdapterOverride geforce;
    geforce.desc.description = u"GeForce X";
    geforce.desc.vendorId = 0x10DE;
    geforce.desc.deviceId = 0x2206;
    geforce.desc.dedicatedVideoMemory = 8ull << 30;
    Factory::SetAdapterOverrides({foo, old, broken, geforce});
    Ref<Factory> f;
    ASSERT_EQ(Factory::Create(false, &f), Result::Ok);
    const auto adapters = List(f);
    ASSERT_EQ(adapters.size(), 4u);
    EXPECT_EQ(adapters[0].description, u"Foo");
    EXPECT_EQ(adapters[3].description, u"GeForce X");
    EXPECT_EQ(adapters[3].vendorId, 0x10DEu);
    EXPECT_EQ(adapters[3].dedicatedVideoMemory, 8ull << 30);

    uint32_t level = 0;
    Ref<Adapter> a1, a2, a3;
    ASSERT_EQ(f->EnumAdapters(1, &a1), Result::Ok);
    EXPECT_EQ(a1->ProbeFeatureLevel(&level), Result::Ok);
    EXPECT_EQ(level, FeatureLevel::Level_10_1);
    ASSERT_EQ(f->EnumAdapters(2, &a2), Result::Ok);
    EXPECT_EQ(a2->ProbeFeatureLevel(&level), Result::Unsupported);

    Ref<Device> device;
    EXPECT_EQ(Device::Create(a1, 0, nullptr, 0, &device, nullptr), Result::Unsupported);
    ASSERT_EQ(f->EnumAdapters(3, &a3), Result::Ok);
    EXPECT_EQ(Device::Create(a3, 0, nullptr, 0, &device, &level), Result::Ok);
    EXPECT_EQ(level, FeatureLevel::Level_11_1);
    EXPECT_EQ(device->GetAdapter()->GetDesc().description, u"GeForce X");
}

} // namespace
} // namespace Vellamorph::Platform::Test
