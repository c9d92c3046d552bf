#include "Vellamorph-Core/Core/Renderer/BaseBuffer.h"
#include "Vellamorph-Core/Core/Renderer/BaseConstantBuffer.h"
#include "Vellamorph-Core/Core/Renderer/BaseImmediateDeviceContext.h"
#include "Vellamorph-Core/Core/Renderer/BaseIndexBuffer.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderReadbackHandler.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderSlaveWorkloadManager.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderTarget.h"
#include "Vellamorph-Core/Core/Renderer/BaseShader.h"
#include "Vellamorph-Core/Core/Renderer/BaseTexture.h"
#include "Vellamorph-Core/Core/Renderer/BaseUberShader.h"
#include "Vellamorph-Core/Core/Renderer/BaseVRUserInterface.h"
#include "Vellamorph-Core/Core/Renderer/BaseVertexBuffer.h"
#include "Vellamorph-Core/Core/Renderer/BaseVertexLayout.h"
#include "Vellamorph-Core/Core/Renderer/Benchmark.h"
#include "Vellamorph-Core/Core/Renderer/VideoFrameRange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Vellamorph;

namespace {

// A texture as the GPU layer would make one: it registers with the device for its life.
class TestTexture : public Core::BaseTexture {
public:
    explicit TestTexture(int* destroyed) : destroyed(destroyed)
    {
        Core::BaseRenderDevice::GetInstance()->AddListener(this);
    }
    ~TestTexture() override
    {
        Core::BaseRenderDevice::GetInstance()->RemoveListener(this);
        ++*destroyed;
    }
    bool OnLostDevice() override
    {
        released = true;
        return true;
    }
    bool OnResetDevice() override
    {
        released = false;
        return true;
    }
    int32_t GetTextureKind() override { return 1; }
    int32_t Value0() const { return m_implementationValue0; }
    int32_t Value1() const { return m_implementationValue1; }
    bool released = false;
    int* destroyed;
};

class TestDevice : public Core::BaseRenderDevice {};

TEST(BaseTexture, StartsCountedNamelessAndHearsOfDeviceLoss)
{
    TestDevice device;
    int destroyed = 0;
    auto* texture = new TestTexture(&destroyed);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_TRUE(texture->GetName().empty());
    EXPECT_EQ(texture->Value0(), -1);
    EXPECT_EQ(texture->Value1(), 0);
    EXPECT_EQ(texture->GetMemoryUsage(), 0u);
    texture->UnbindResources();

    EXPECT_TRUE(device.OnLostDevice());
    EXPECT_TRUE(texture->released);
    EXPECT_TRUE(device.OnResetDevice());
    EXPECT_FALSE(texture->released);

    texture->SetName(u"Layer 1");
    EXPECT_EQ(texture->GetName(), u"Layer 1");
    texture->SetName(texture->GetName());
    EXPECT_EQ(texture->GetName(), u"Layer 1");

    // Dies through its count, which also takes it off the device.
    Core::RefCounter* counted = texture;
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(device.GetListeners().empty());
}

struct TestTarget : Core::BaseRenderTarget {
    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
};

TEST(BaseRenderTarget, IsAListenerAndCounted)
{
    auto* target = new TestTarget;
    Core::RenderDeviceListener* listener = target;
    EXPECT_TRUE(listener->OnLostDevice());
    EXPECT_EQ(listener->GetMemoryUsage(), 0u);
    EXPECT_EQ(target->Release(), 0);
}

template <class Base>
struct TestBuffer : Base {
    uint32_t GetSizeInBytes() override { return 16; }
};

void* Block(const char* text)
{
    void* block = std::malloc(16);
    std::strncpy(static_cast<char*>(block), text, 16);
    return block;
}

TEST(BaseBuffer, KindsOfTheSubclasses)
{
    auto* vertices = new TestBuffer<Core::BaseVertexBuffer>;
    auto* indices = new TestBuffer<Core::BaseIndexBuffer>;
    EXPECT_EQ(vertices->GetKind(), 0);
    EXPECT_EQ(indices->GetKind(), 1);
    EXPECT_EQ(vertices->GetData(), nullptr);
    vertices->Release();
    indices->Release();
}

TEST(BaseBuffer, SetDataReplacesAndOwnsTheBlock)
{
    auto* buffer = new TestBuffer<Core::BaseConstantBuffer>;
    void* first = Block("first");
    buffer->SetData(first);
    EXPECT_EQ(buffer->GetData(), first);
    void* second = Block("second");
    buffer->SetData(second);  // frees the first
    EXPECT_EQ(buffer->GetData(), second);
    buffer->SetData(second);  // the same block again stays alive
    EXPECT_STREQ(static_cast<const char*>(buffer->GetData()), "second");
    EXPECT_EQ(buffer->GetSizeInBytes(), 16u);
    buffer->Release();  // frees the second
}

TEST(VideoFrameRange, DefaultsUseTheWholeMovie)
{
    Core::VideoFrameRange range;
    EXPECT_EQ(range.firstFrame, -1);
    EXPECT_EQ(range.lastFrame, -1);
    EXPECT_EQ(range.frameRate, 0);
    EXPECT_EQ(range.scale, 100);
    EXPECT_EQ(range.rotation, 0);
    EXPECT_FALSE(range.flipHorizontally);
    EXPECT_FALSE(range.flipVertically);
    EXPECT_EQ(range.colourSpace, 0);
}

TEST(Benchmark, BaseHasNoTests)
{
    Core::Benchmark benchmark;
    benchmark.Run();
    EXPECT_EQ(benchmark.GetTestCount(), 0);
    EXPECT_EQ(benchmark.GetResult(0), 0.0);
    EXPECT_EQ(benchmark.GetTotal(), 0.0);
    EXPECT_EQ(benchmark.GetTestName(0), "");
    Core::BaseRenderSlaveWorkloadManager workload;
    EXPECT_FALSE(workload.Process(nullptr, 1, true));
}

} // namespace

namespace {

struct TestVRInterface : Core::BaseVRUserInterface {
    bool CaptureWindow(Platform::WindowHandle, int32_t) override { return false; }
    bool CaptureSwapChainRenderTarget(Core::BaseSwapChain*, int32_t) override { return false; }
    bool BeginRenderToWindow(int32_t) override { return false; }
    void EndRenderToWindow(int32_t) override {}
    void SetValues(float, float) override {}
    float GetValue() override { return 0.0f; }
};

TEST(BaseVRUserInterface, StartsDisabledWithItsStateZeroed)
{
    TestVRInterface ui;
    EXPECT_FALSE(ui.enabled);
    for (uint8_t byte : ui.state)
        EXPECT_EQ(byte, 0);
    ui.OnFrame();
    ui.RenderUI();
}

} // namespace
