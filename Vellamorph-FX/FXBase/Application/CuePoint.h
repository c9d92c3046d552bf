#pragma once
// A named, coloured mark at a time of a layer, owned by the layer's cue-point manager.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class CuePointManager;
class SaveContext;

class CuePoint {
public:
    static constexpr uint32_t kDefaultColour = 0x704545;

    explicit CuePoint(CuePointManager* manager) : owner(manager) {}

    // Same owner, name, time and colour.
    CuePoint* Clone() const;
    // Gives the other this point's time, name and colour; its owner stays.
    void CopyTo(CuePoint* other) const;
    bool SaveXml(SaveContext* context) const;

    std::string name;
    int32_t time = 0;  // ticks of the document time base
    uint32_t colour = kDefaultColour;
    CuePointManager* owner = nullptr;
};

} // namespace Vellamorph::FXBase
