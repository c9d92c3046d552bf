#pragma once
// The process-wide state of TUIO input: the latest object, blob and cursor records, the
// owned listener (none while disconnected) and the timer that ages the records between
// updates. Constructing a handler makes it the one instance; destroying any handler
// clears the instance. The player itself creates none, so TUIO input stays absent.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/TUIOEntries.h"
#include "Vellamorph-Core/Core/System/TUIOHandlerListener.h"

namespace Vellamorph::Core {

class TUIOHandler {
public:
    TUIOHandler();
    ~TUIOHandler();
    TUIOHandler(const TUIOHandler&) = delete;
    TUIOHandler& operator=(const TUIOHandler&) = delete;

    // Deletes the listener, when there is one.
    void Disconnect();
    bool IsConnected() const { return listener != nullptr; }

    static TUIOHandler* instance;

    Array<TUIOObjectEntry> objects;
    Array<TUIOBlobEntry> blobs;
    Array<TUIOCursorEntry> cursors;
    TUIOHandlerListener* listener = nullptr;
    PerfTimer timer{false};
};

} // namespace Vellamorph::Core
