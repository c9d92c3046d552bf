#include "Vellamorph-Core/Core/System/ArtnetManager.h"

#include <algorithm>

namespace Vellamorph::Core {

namespace {
ArtnetManager*& Current()
{
    static ArtnetManager* current = nullptr;
    return current;
}
} // namespace

ArtnetManager::ArtnetManager()
{
    Current() = this;
}

ArtnetManager::~ArtnetManager()
{
    if (Current() == this)
        Current() = nullptr;
}

ArtnetManager* ArtnetManager::GetInstance()
{
    return Current();
}

uint8_t ArtnetManager::GetChannelValue(uint32_t channel) const
{
    if (channel > kMaxChannel)
        return 0;
    const auto it = m_universes.find(channel / kChannelsPerUniverse);
    return it == m_universes.end() ? 0 : it->second[channel % kChannelsPerUniverse];
}

void ArtnetManager::SetUniverse(uint32_t universe, const uint8_t* values, size_t count)
{
    auto& slots = m_universes[universe];
    slots.fill(0);
    if (values)
        std::copy_n(values, std::min<size_t>(count, kChannelsPerUniverse), slots.begin());
}

} // namespace Vellamorph::Core
