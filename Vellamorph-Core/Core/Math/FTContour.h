#pragma once
// One FreeType contour sampled into a polyline: on-curve points pass through, conic and
// cubic arcs become 11 samples each, consecutive duplicates are dropped. No point beyond the
// contour's own is read.
#include "Vellamorph-Core/Core/Math/Vector2.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Vellamorph::Core {

class FTContour {
public:
    // tags: FreeType point tags (low two bits: 1 on-curve, 0 conic control, 2 cubic control).
    FTContour(const FT_Vector* points, const char* tags, int count);
    ~FTContour() { pointList.FreeStorage(); }
    FTContour(const FTContour&) = delete;
    FTContour& operator=(const FTContour&) = delete;

    void AddPoint(Vector2 point);
    // Sample the curve whose control points are in controlPoints.
    void EvaluateQuadraticCurve();
    void EvaluateCubicCurve();

    Array<Vector2> pointList;
    Vector2 controlPoints[4];
};

} // namespace Vellamorph::Core
