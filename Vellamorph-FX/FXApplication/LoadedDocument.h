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
};

} // namespace Vellamorph::FXApplication
