#pragma once
// The player's record of one loaded document: the document (owned), its current scene and
// the play head (time in ticks of the document's time base, the last step, the play rate,
// the scene end and a smoothed frame clock). The application owns the records and finds
// them by id; the main loop starts the played one once and then advances and renders it
// every frame.
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/SmoothedTimer.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {
class Document;
class Event;
class Resource;
class Scene;
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXApplication {

class Application;

class LoadedDocument {
public:
    // An outside texture handed to the document as an image or buffer resource.
    struct ExposedTexture {
        FXBase::Resource* resource = nullptr;
    };

    explicit LoadedDocument(Application* owner);
    ~LoadedDocument();
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    bool Start();
    bool AdvanceTime();
    bool SetNetworkTime(double seconds, double deltaSeconds);
    bool RenderFrame();
    void ResetScenes();
    void Suspend();

    uint32_t id = 0;
    Application* application = nullptr;
    FXBase::Document* document = nullptr;
    Core::SmoothedTimer clock;
    Core::PerfTimer renderTimer;
    uint32_t framesSinceRendered = 0;
    uint32_t suspended = 0;
    uint32_t frameCounter = 0;
    int32_t selectedLayer = -1;
    uint8_t documentChanged = 0;
    double end = 0.0;    // ticks
    double speed = 1.0;
    FXBase::Scene* scene = nullptr;
    double time = 0.0;   // ticks
    double delta = 0.0;  // seconds
    double lastTime = 0.0;
    std::vector<ExposedTexture*> exposedImages;
    std::vector<ExposedTexture*> freeImages;
    std::vector<ExposedTexture*> exposedBuffers;
    std::vector<ExposedTexture*> freeBuffers;
    uint8_t finished = 0;
    uint8_t editorSynced = 0;
    // The automated-testing frame could not be saved; the player ends with a failure.
    uint8_t captureFailed = 0;

private:
    // The end the play head wraps at (ticks): the scene end, or the earliest end of the solo
    // visible layers when layers are selected separately.
    double GetPlayEnd() const;
    // End behaviour 1 or "+looping": wrap with a loop event rather than a reset.
    bool LoopsAtEnd() const;
    // Anything but end behaviour 2 without "+looping": the play head wraps at the end.
    bool HandlesEnd() const;
    void SendToScene(FXBase::Event& event, double ticks);
    // The automated-testing capture of the current frame.
    void SaveAutomatedTestingFrame();
};

} // namespace Vellamorph::FXApplication
