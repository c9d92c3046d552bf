#pragma once
// A vectorised glyph: a filled triangle mesh of its area, the mesh's boundary edges with a
// normal and an inward sign per vertex, a welded outline polyline and its bounds, all in
// FreeType's 26.6 units (1/64 pixel at the font's size). The font fills the index, the
// advance and the coverage bitmap. The glyph owns all its arrays.
#include "Vellamorph-Core/Core/Math/Vector2.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>

namespace Vellamorph::Core {

class FTContour;

class Glyph {
public:
    struct IndexPair {
        uint32_t from;
        uint32_t to;
    };

    static constexpr float kEmptyBound = 3.4028235e38f;

    Glyph() = default;
    Glyph(const Glyph&) = delete;
    Glyph& operator=(const Glyph&) = delete;

    // outlineFlags: FreeType's outline flags; 0x2 selects the even-odd rule. Always true: a
    // polygon GLU cannot complete only gives fewer triangles.
    bool Tessellate(float normalZ, FTContour* const* contours, int contourCount, int outlineFlags);
    // Distance along a unit direction from origin to the nearest boundary edge, 1,000,000
    // when none is crossed within 10,000 units.
    float RayDistance(Vector2 origin, Vector2 direction) const;
    // Moves the vertices, outline points and bounds.
    void Move(float dx, float dy);

    float minX = kEmptyBound, minY = kEmptyBound, maxX = -kEmptyBound, maxY = -kEmptyBound;
    Array<Vector2> vertices;
    Array<Vector2> vertexNormals;
    Array<Vector2> outlinePoints;
    Array<IndexPair> boundaryEdges;
    Array<uint32_t> triangleIndices;
    Array<IndexPair> outlineSegments;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t boundaryEdgeCount = 0;
    uint32_t outlinePointCount = 0;
    uint32_t outlineSegmentCount = 0;
    Array<Vector2> vertexSigns;
    uint32_t glyphIndex = 0;
    Vector2 advance;
    Array<uint8_t> coverage;  // coverageRows x coverageWidth bytes
    uint32_t coverageWidth = 0;
    uint32_t coverageRows = 0;

private:
    void BuildOutline(FTContour* const* contours, int contourCount);
    void BuildBoundary();
};

} // namespace Vellamorph::Core
