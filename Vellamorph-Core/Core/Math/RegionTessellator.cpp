#include "Vellamorph-Core/Core/Math/RegionTessellator.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <GL/glu.h>

#include <cstdint>

namespace Vellamorph::Core {

namespace {

using GluCallback = void (*)();

template <class F>
GluCallback AsGlu(F f)
{
    return reinterpret_cast<GluCallback>(f);
}

void* IndexAsData(int32_t index)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(index));
}

int32_t DataAsIndex(void* data)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
}

} // namespace

void RegionTessellator::TessellateContour(const Vector2* points, int32_t count)
{
    const Contour contour = {points, count};
    Tessellate(&contour, 1);
}

void RegionTessellator::Tessellate(const Contour* contours, int32_t contourCount)
{
    triangles.count = 0;
    vertices.count = 0;
    m_tessellatedIndices.count = 0;
    primitiveType = 0;

    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        VM_WARNING << "RegionTessellator: no GLU tessellator";
        return;
    }
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, AsGlu(&RegionTessellator::OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, AsGlu(&RegionTessellator::OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, AsGlu(&RegionTessellator::OnCombine));
    gluTessCallback(tess, GLU_TESS_END_DATA, AsGlu(&RegionTessellator::OnEnd));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess, GLU_TESS_TOLERANCE, 0);
    gluTessNormal(tess, 0, 0, 1);

    gluTessBeginPolygon(tess, this);
    for (int32_t c = 0; c < contourCount; ++c) {
        gluTessBeginContour(tess);
        const Contour& contour = contours[c];
        for (int32_t i = 0; i < contour.count; ++i) {
            const Vector2 p = contour.points[i];
            const int32_t index = static_cast<int32_t>(vertices.count);
            vertices.PushBack(p);
            GLdouble coordinates[3] = {p.x, p.y, 0.0};
            gluTessVertex(tess, coordinates, IndexAsData(index));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

void RegionTessellator::OnBegin(unsigned type, void* tessellator)
{
    static_cast<RegionTessellator*>(tessellator)->primitiveType = static_cast<int32_t>(type);
}

void RegionTessellator::OnVertex(void* vertexData, void* tessellator)
{
    static_cast<RegionTessellator*>(tessellator)->m_tessellatedIndices.PushBack(DataAsIndex(vertexData));
}

void RegionTessellator::OnCombine(double coordinates[3], void* /*neighbours*/[4], float /*weights*/[4],
                                  void** outData, void* tessellator)
{
    auto* self = static_cast<RegionTessellator*>(tessellator);
    const int32_t index = static_cast<int32_t>(self->vertices.count);
    self->vertices.PushBack({static_cast<float>(coordinates[0]), static_cast<float>(coordinates[1])});
    *outData = IndexAsData(index);
}

void RegionTessellator::OnEnd(void* tessellator)
{
    auto* caller = static_cast<RegionTessellator*>(tessellator);
    const int32_t* idx = caller->m_tessellatedIndices.data;
    const int64_t k = caller->m_tessellatedIndices.count;
    switch (caller->primitiveType) {
    case GL_TRIANGLES:
        if (k % 3 != 0)
            VM_ASSERT_FAILED("(caller->m_tessellatedIndices.size() % 3) == 0");
        for (int64_t i = 0; i + 2 < k; i += 3)
            caller->AddTriangle(idx[i], idx[i + 1], idx[i + 2]);
        break;
    case GL_TRIANGLE_STRIP:
        for (int64_t i = 1; i + 1 < k; ++i) {
            if (i % 2 == 1)
                caller->AddTriangle(idx[i - 1], idx[i + 1], idx[i]);
            else
                caller->AddTriangle(idx[i - 1], idx[i], idx[i + 1]);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (int64_t i = 2; i < k; ++i)
            caller->AddTriangle(idx[0], idx[i - 1], idx[i]);
        break;
    default: VM_ASSERT_FAILED("0"); break;
    }
    caller->m_tessellatedIndices.count = 0;
}

void RegionTessellator::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    if (a == b || b == c || a == c)
        return;
    const Vector2 pa = vertices[static_cast<uint32_t>(a)];
    const Vector2 pb = vertices[static_cast<uint32_t>(b)];
    const Vector2 pc = vertices[static_cast<uint32_t>(c)];
    const float cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    if (cross < 0)
        triangles.PushBack({c, b, a});
    else
        triangles.PushBack({a, b, c});
}

} // namespace Vellamorph::Core
