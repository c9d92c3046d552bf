#pragma once
// The polygon data GLU's callbacks fill while one glyph is tessellated: the vertex list
// (contour points, then points GLU adds at crossings) and the triangle index list.
#include "Vellamorph-Core/Core/Math/Vector2.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>

namespace Vellamorph::Core {

class GlyphTessellation {
public:
    static void OnBegin(unsigned type, void* data);
    static void OnVertex(void* vertexData, void* data);
    static void OnCombine(double coordinates[3], void* neighbours[4], float weights[4], void** outData, void* data);
    static void OnEnd(void* data);
    // Appends c, b, a, unless two of them are equal.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    int32_t primitiveType = 0;
    Array<Vector2> vertices;
    Array<uint32_t> m_tessellatedIndices;
    Array<uint32_t> triangles;
};

} // namespace Vellamorph::Core
