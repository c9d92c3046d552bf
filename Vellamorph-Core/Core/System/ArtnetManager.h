#pragma once
// The DMX input manager: the latest channel values of the universes it receives, and the
// process-wide current manager that envelopes read DMX channels from. Only what the Core
// needs is here; receiving Art-Net packets fills the universes through SetUniverse.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace Vellamorph::Core {

class ArtnetManager {
public:
    static constexpr uint32_t kChannelsPerUniverse = 512;
    static constexpr uint32_t kMaxChannel = 0xFFFFFF;

    // Registers as the current manager, active.
    ArtnetManager();
    // Clears the registration when it is this manager.
    virtual ~ArtnetManager();
    ArtnetManager(const ArtnetManager&) = delete;
    ArtnetManager& operator=(const ArtnetManager&) = delete;

    static ArtnetManager* GetInstance();

    // Channel counted over all universes (universe = channel / 512, slot = channel % 512);
    // 0 for a universe not held or a channel above 0xFFFFFF.
    uint8_t GetChannelValue(uint32_t channel) const;
    // Stores up to 512 values of a universe; missing slots are 0.
    void SetUniverse(uint32_t universe, const uint8_t* values, size_t count);

    bool active = true;

private:
    std::map<uint32_t, std::array<uint8_t, kChannelsPerUniverse>> m_universes;
};

} // namespace Vellamorph::Core
