#pragma once
// The cue points of one layer, in list order; the manager owns and deletes them.
#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class CuePoint;
class Layer;
class SaveContext;

class CuePointManager {
public:
    explicit CuePointManager(Layer* owner) : layer(owner) {}
    ~CuePointManager();
    CuePointManager(const CuePointManager&) = delete;
    CuePointManager& operator=(const CuePointManager&) = delete;

    CuePoint* AddCuePoint();
    // The manager owns it from now on.
    void AppendCuePoint(CuePoint* point);
    // Deletes the first entry that is the point; an unlisted point changes nothing.
    void RemoveCuePoint(CuePoint* point);
    void Clear();
    CuePoint* FindCuePointAtTime(int32_t time) const;
    // By time, then by name ignoring ASCII case; not stable.
    void Sort();
    CuePointManager* Clone() const;
    // Replaces the other manager's points with copies of these.
    void CopyTo(CuePointManager* other) const;
    bool SaveXml(SaveContext* context) const;

    uint32_t GetNumCuePoints() const { return static_cast<uint32_t>(cuePoints.size()); }
    CuePoint* GetCuePoint(uint32_t index) const { return index < cuePoints.size() ? cuePoints[index] : nullptr; }

    std::vector<CuePoint*> cuePoints;
    Layer* layer = nullptr;
};

} // namespace Vellamorph::FXBase
