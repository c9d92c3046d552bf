#include "Vellamorph-Core/Core/Math/GlyphTessellation.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <GL/gl.h>

#include <cstdint>

namespace Vellamorph::Core {

void GlyphTessellation::OnBegin(unsigned type, void* data)
{
    static_cast<GlyphTessellation*>(data)->primitiveType = static_cast<int32_t>(type);
}

void GlyphTessellation::OnVertex(void* vertexData, void* data)
{
    static_cast<GlyphTessellation*>(data)->m_tessellatedIndices.PushBack(
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vertexData)));
}

void GlyphTessellation::OnCombine(double coordinates[3], void* /*neighbours*/[4], float /*weights*/[4],
                                  void** outData, void* data)
{
    auto* self = static_cast<GlyphTessellation*>(data);
    const uint32_t index = self->vertices.count;
    self->vertices.PushBack({static_cast<float>(coordinates[0]), static_cast<float>(coordinates[1])});
    *outData = reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

void GlyphTessellation::OnEnd(void* data)
{
    auto* caller = static_cast<GlyphTessellation*>(data);
    const uint32_t* v = caller->m_tessellatedIndices.data;
    const int64_t k = caller->m_tessellatedIndices.count;
    switch (caller->primitiveType) {
    case GL_TRIANGLES:
        if (k % 3 != 0)
            VM_ASSERT_FAILED("(caller->m_tessellatedIndices.size() % 3) == 0");
        for (int64_t j = 0; j + 2 < k; j += 3)
            caller->AddTriangle(v[j + 2], v[j + 1], v[j]);
        break;
    case GL_TRIANGLE_STRIP:
        for (int64_t j = 0; j + 2 < k; ++j) {
            if (j % 2 == 0)
                caller->AddTriangle(v[j], v[j + 2], v[j + 1]);
            else
                caller->AddTriangle(v[j], v[j + 1], v[j + 2]);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (int64_t j = 2; j < k; ++j)
            caller->AddTriangle(v[j], v[j - 1], v[0]);
        break;
    default: VM_ASSERT_FAILED("0"); break;
    }
    caller->m_tessellatedIndices.count = 0;
}

void GlyphTessellation::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    if (a == b || b == c || c == a)
        return;
    triangles.PushBack(c);
    triangles.PushBack(b);
    triangles.PushBack(a);
}

} // namespace Vellamorph::Core
