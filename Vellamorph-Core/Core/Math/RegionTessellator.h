#pragma once
// Fills a planar region bounded by closed 2-D contours with counter-clockwise triangles
// through the GLU tessellator (nonzero winding). Points that GLU creates at crossings are
// appended to the vertices. Results are read from the public arrays; one thread at a time.
#include "Vellamorph-Core/Core/Math/Vector2.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>

namespace Vellamorph::Core {

// A closed contour: the last point connects back to the first.
struct Contour {
    const Vector2* points;
    int32_t count;
};

class RegionTessellator {
public:
    struct Triangle {
        int32_t a, b, c;
    };

    RegionTessellator() = default;
    RegionTessellator(const RegionTessellator&) = delete;
    RegionTessellator& operator=(const RegionTessellator&) = delete;

    // Replaces the previous result.
    void Tessellate(const Contour* contours, int32_t contourCount);
    void TessellateContour(const Vector2* points, int32_t count);

    // GLU's data callbacks; the polygon data is the tessellator.
    static void OnBegin(unsigned type, void* tessellator);
    static void OnVertex(void* vertexData, void* tessellator);
    static void OnCombine(double coordinates[3], void* neighbours[4], float weights[4], void** outData,
                          void* tessellator);
    static void OnEnd(void* tessellator);
    void AddTriangle(int32_t a, int32_t b, int32_t c);

    Array<Triangle> triangles;
    Array<Vector2> vertices;
    Array<int32_t> m_tessellatedIndices;
    int32_t primitiveType = 0;
};

} // namespace Vellamorph::Core
