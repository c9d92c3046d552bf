#pragma once
// Editor-wide viewport state shared by the composition roots and their overlays. The player
// never edits, so it keeps the defaults. Main thread only.
#include <cstdint>

namespace Vellamorph::FXBase {

struct ViewportEditMode {
    // The tool the editing host has active (3 is placement); 0 in the player.
    static inline int32_t mode = 0;
    // Written by the composition root each frame, handed by the layer root to its overlays.
    static inline bool viewportEditFlag = false;
    // Draws the viewport grid.
    static inline bool gridEnabled = false;
};

} // namespace Vellamorph::FXBase
