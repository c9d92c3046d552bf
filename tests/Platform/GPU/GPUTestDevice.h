#pragma once
// Shared fixture of the GPU layer tests: a device on lavapipe (when its driver file exists,
// the loader is pointed at it alone), small helpers to read resources back.
#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Query.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Vellamorph::Platform::Test {

inline void UseLavapipe()
{
    static const bool once = [] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/share/vulkan/icd.d", error))
            if (entry.path().filename().string().rfind("lvp_icd.", 0) == 0) {
                setenv("VK_DRIVER_FILES", entry.path().c_str(), 1);
                break;
            }
        return true;
    }();
    (void)once;
}

// Holds a reference and releases it.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Core::SafeRelease(p); }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

class GPUTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseLavapipe();
        const Result r = Device::Create(nullptr, 0, nullptr, 0, &device.p, nullptr);
        if (Failed(r))
            GTEST_SKIP() << "No Vulkan 1.3 device with the features the GPU layer needs (" << ResultName(r)
                         << "); install mesa-vulkan-drivers (scripts/setup) for lavapipe.";
        context = device->GetImmediateContext();
    }
    void TearDown() override
    {
        if (context)
            context->ClearState();
    }

    Texture* MakeTexture2D(uint32_t w, uint32_t h, uint32_t format, uint32_t bind, const void* data = nullptr,
                           uint32_t pitch = 0, Usage usage = Usage::Default, uint32_t cpu = 0, uint32_t mips = 1,
                           uint32_t slices = 1, uint32_t misc = 0, uint32_t samples = 1)
    {
        Texture2DDesc d;
        d.width = w;
        d.height = h;
        d.mipLevels = mips;
        d.arraySize = slices;
        d.format = format;
        d.sampleCount = samples;
        d.usage = usage;
        d.bindFlags = bind;
        d.cpuAccessFlags = cpu;
        d.miscFlags = misc;
        SubresourceData init{data, pitch, 0};
        Texture* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D(d, data ? &init : nullptr, &t), Result::Ok);
        return t;
    }
    Buffer* MakeBuffer(uint32_t size, Usage usage, uint32_t bind, uint32_t cpu = 0, uint32_t misc = 0,
                       uint32_t stride = 0, const void* data = nullptr)
    {
        BufferDesc d{size, usage, bind, cpu, misc, stride};
        SubresourceData init{data, 0, 0};
        Buffer* b = nullptr;
        EXPECT_EQ(device->CreateBuffer(d, data ? &init : nullptr, &b), Result::Ok);
        return b;
    }

    // Copies a subresource of a texture through a staging texture; rows packed tightly.
    std::vector<uint8_t> ReadTexture(Texture* t, uint32_t sub = 0)
    {
        Texture2DDesc d = t->GetDesc2D();
        const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
        Ref<Texture> staging;
        const uint32_t mip = sub % t->GetMipLevels();
        if (is3D) {
            Texture3DDesc d3 = t->GetDesc3D();
            d3.usage = Usage::Staging;
            d3.bindFlags = 0;
            d3.cpuAccessFlags = CpuAccess::Read;
            d3.miscFlags = 0;
            EXPECT_EQ(device->CreateTexture3D(d3, nullptr, &staging), Result::Ok);
        } else {
            d.usage = Usage::Staging;
            d.bindFlags = 0;
            d.cpuAccessFlags = CpuAccess::Read;
            d.miscFlags = 0;
            if (d.format == 44 || d.format == 45)
                d.format = 44;
            EXPECT_EQ(device->CreateTexture2D(d, nullptr, &staging), Result::Ok);
        }
        if (!staging)
            return {};
        context->CopySubresourceRegion(staging, sub, 0, 0, 0, t, sub, nullptr);
        MappedSubresource m;
        EXPECT_EQ(context->Map(staging, sub, MapType::Read, 0, &m), Result::Ok);
        if (!m.data)
            return {};
        const FormatInfo& f = staging->GetFormatInfo();
        const uint64_t rowBytes = FormatTable::RowBytes(f, t->MipWidth(mip));
        const uint32_t rows = FormatTable::BlockRows(f, t->MipHeight(mip));
        std::vector<uint8_t> out;
        for (uint32_t z = 0; z < t->MipDepth(mip); ++z)
            for (uint32_t y = 0; y < rows; ++y) {
                const uint8_t* row = static_cast<uint8_t*>(m.data) + uint64_t(z) * m.depthPitch + uint64_t(y) * m.rowPitch;
                out.insert(out.end(), row, row + rowBytes);
            }
        context->Unmap(staging, sub);
        return out;
    }

    std::vector<uint8_t> ReadBuffer(Buffer* b)
    {
        Ref<Buffer> staging;
        staging.p = MakeBuffer(b->GetDesc().byteWidth, Usage::Staging, 0, CpuAccess::Read);
        if (!staging)
            return {};
        context->CopyResource(staging, b);
        MappedSubresource m;
        EXPECT_EQ(context->Map(staging, 0, MapType::Read, 0, &m), Result::Ok);
        if (!m.data)
            return {};
        std::vector<uint8_t> out(static_cast<uint8_t*>(m.data), static_cast<uint8_t*>(m.data) + b->GetDesc().byteWidth);
        context->Unmap(staging, 0);
        return out;
    }

    template <class T>
    static std::vector<T> As(const std::vector<uint8_t>& bytes)
    {
        std::vector<T> out(bytes.size() / sizeof(T));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
        return out;
    }

    Ref<Device> device;
    ImmediateContext* context = nullptr;
};

} // namespace Vellamorph::Platform::Test
