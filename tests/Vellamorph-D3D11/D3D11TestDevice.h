#pragma once
// A headless render device on the software rasteriser for the resource tests, and helpers
// that read GPU results back through staging copies.
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceSettings.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "Vellamorph-D3D11/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace Vellamorph::TestSupport {

// Only the software Vulkan driver is probed, so the tests run the same everywhere.
inline void UseSoftwareVulkan() { setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0); }

// Creates the render device headless and destroys it with the test.
class D3D11DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSoftwareVulkan();
        device = std::make_unique<D3D11::RenderDevice>();
        Core::RenderDeviceSettings settings;
        ASSERT_TRUE(device->Create(settings, Core::Array<Core::Window*>()));
        ASSERT_NE(device->GetContext(), nullptr);
    }
    void TearDown() override { device.reset(); }

    Platform::ImmediateContext* Context() const { return device->GetContext(); }

    // The bytes of level 0 of a 2D texture, rows packed (bytesPerTexel each texel).
    std::vector<uint8_t> ReadTexture(Platform::Texture* source, uint32_t width, uint32_t height, uint32_t format,
                                     uint32_t bytesPerTexel)
    {
        std::vector<uint8_t> bytes;
        auto* staging = new D3D11::Texture();
        if (staging->CreateStaging(width, height, 1, format)) {
            Context()->CopyResource(staging->GetTexture(), source);
            D3D11::MappedRegion region;
            if (staging->LockRead(0, &region, true)) {
                for (uint32_t y = 0; y < height; ++y) {
                    const auto* row = static_cast<const uint8_t*>(region.data) + size_t(y) * region.rowPitch;
                    bytes.insert(bytes.end(), row, row + size_t(width) * bytesPerTexel);
                }
                staging->Unlock(0);
            }
        }
        staging->Release();
        return bytes;
    }

    // The words of a GPU buffer, read through a staging copy of the same size.
    std::vector<uint32_t> ReadWords(Platform::Buffer* buffer)
    {
        const uint32_t size = buffer->GetDesc().byteWidth;
        auto* staging = new D3D11::StructuredBuffer();
        std::vector<uint32_t> words;
        if (staging->CreateStaging(size / 4, 4)) {
            Context()->CopyResource(staging->GetBuffer(), buffer);
            if (const void* data = staging->LockRead(true)) {
                words.resize(size / 4);
                std::memcpy(words.data(), data, size);
                staging->Unlock();
            }
        }
        staging->Release();
        return words;
    }

    std::unique_ptr<D3D11::RenderDevice> device;
};

} // namespace Vellamorph::TestSupport
