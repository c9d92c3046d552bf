#pragma once
// The displays and feed regions the player presents to. The manager owns every record it
// lists from the moment it is added until the manager dies; removing a record only drops
// it from the list and hands it back to the caller.
#include "Vellamorph-Core/Core/Renderer/OutputDisplay.h"
#include "Vellamorph-Core/Core/Renderer/OutputFeed.h"
#include "Vellamorph-Core/Core/System/Array.h"

namespace Vellamorph::Core {

class OutputFeedManager {
public:
    OutputFeedManager() = default;
    virtual ~OutputFeedManager();
    OutputFeedManager(const OutputFeedManager&) = delete;
    OutputFeedManager& operator=(const OutputFeedManager&) = delete;

    virtual void AddDisplay(OutputDisplay* display);
    // Removes the last entry holding the record; nothing when absent.
    virtual void RemoveDisplay(OutputDisplay* display);
    virtual void AddRegion(OutputFeed* region);
    virtual void RemoveRegion(OutputFeed* region);

    const Array<OutputDisplay*>& GetDisplays() const { return m_displays; }
    const Array<OutputFeed*>& GetRegions() const { return m_regions; }

protected:
    Array<OutputDisplay*> m_displays;
    Array<OutputFeed*> m_regions;
};

} // namespace Vellamorph::Core
