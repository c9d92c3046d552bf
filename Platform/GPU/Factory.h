#pragma once
// The Vulkan instance and the adapter list (DXGI factory semantics). Adapters are listed
// discrete GPUs first, then integrated, virtual and other GPUs, and software rasterisers
// (lavapipe) last, flagged AdapterFlag::Software. Reference counted; adapters hold a
// reference on their factory (never the other way round).
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Adapter;

// A stand-in adapter for tests of adapter choice: listed with this description, ids and
// feature level, and backed by the first real usable Vulkan device so devices can be made.
struct AdapterOverride {
    AdapterDesc desc;
    uint32_t featureLevel = FeatureLevel::Level_11_1;  // 0: the probe fails
};

class Factory : public Core::RefCounter {
public:
    // Creates the Vulkan instance (with the validation layer when debug and installed).
    static Result Create(bool debug, Factory** factory);

    // Adapter index (0, 1, ...); Result::NotFound past the end. The caller owns a reference.
    Result EnumAdapters(uint32_t index, Adapter** adapter);
    // The software rasteriser ("Microsoft WARP Driver" of the engine): lavapipe.
    Result EnumWarpAdapter(Adapter** adapter);

    // Test hook: while the list is not empty every factory lists these adapters instead of
    // the real ones (process-wide; pass an empty list to restore).
    static void SetAdapterOverrides(std::vector<AdapterOverride> overrides);

    VkInstance GetInstance() const { return m_instance; }
    bool IsDebug() const { return m_debug; }
    // The instance can make window surfaces (for swap chains).
    bool HasSurfaceSupport() const { return m_surfaces; }

private:
    Factory() = default;
    ~Factory() override;
    struct Entry {
        VkPhysicalDevice physical = VK_NULL_HANDLE;
        AdapterDesc desc;
        uint32_t featureLevel = 0;
        bool probeFails = false;
    };
    void ListAdapters();

    VkInstance m_instance = VK_NULL_HANDLE;
    bool m_debug = false;
    bool m_surfaces = false;
    std::vector<Entry> m_entries;  // in listing order; each EnumAdapters makes a new Adapter
    Entry m_warp;                  // physical is null when there is no software rasteriser
};

} // namespace Vellamorph::Platform
