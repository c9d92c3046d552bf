#include "Vellamorph-Core/Core/Math/Glyph.h"

#include "Vellamorph-Core/Core/Math/FTContour.h"
#include "Vellamorph-Core/Core/Math/GlyphTessellation.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellamorph::Core {

namespace {

using GluCallback = void (*)();

template <class F>
GluCallback AsGlu(F f)
{
    return reinterpret_cast<GluCallback>(f);
}

} // namespace

bool Glyph::Tessellate(float normalZ, FTContour* const* contours, int contourCount, int outlineFlags)
{
    GlyphTessellation data;
    GLUtesselator* tess = gluNewTess();
    if (tess) {
        gluTessCallback(tess, GLU_TESS_BEGIN_DATA, AsGlu(&GlyphTessellation::OnBegin));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, AsGlu(&GlyphTessellation::OnVertex));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, AsGlu(&GlyphTessellation::OnCombine));
        gluTessCallback(tess, GLU_TESS_END_DATA, AsGlu(&GlyphTessellation::OnEnd));
        gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                        (outlineFlags & 0x2) ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
        gluTessProperty(tess, GLU_TESS_TOLERANCE, 0);
        gluTessNormal(tess, 0, 0, normalZ);
        gluTessBeginPolygon(tess, &data);
        for (int c = 0; c < contourCount; ++c) {
            gluTessBeginContour(tess);
            for (const Vector2& p : contours[c]->pointList) {
                const uint32_t index = data.vertices.count;
                data.vertices.PushBack(p);
                GLdouble coordinates[3] = {p.x, p.y, 0.0};
                gluTessVertex(tess, coordinates, reinterpret_cast<void*>(static_cast<uintptr_t>(index)));
            }
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        gluDeleteTess(tess);
    } else {
        VM_WARNING << "Glyph: no GLU tessellator";
    }

    vertices = std::move(data.vertices);
    triangleIndices = std::move(data.triangles);
    vertexCount = vertices.count;
    triangleCount = triangleIndices.count / 3;
    for (const Vector2& v : vertices) {
        minX = std::fmin(minX, v.x);
        minY = std::fmin(minY, v.y);
        maxX = std::fmax(maxX, v.x);
        maxY = std::fmax(maxY, v.y);
    }
    BuildOutline(contours, contourCount);
    BuildBoundary();
    return true;
}

void Glyph::BuildOutline(FTContour* const* contours, int contourCount)
{
    uint32_t total = 0;
    for (int c = 0; c < contourCount; ++c)
        total += contours[c]->pointList.count;
    outlinePoints.count = 0;
    outlineSegments.count = 0;
    if (total) {
        outlinePoints.Reserve(total);
        outlineSegments.Reserve(total);
    }
    // Contour ends: the only points later points are welded to.
    std::vector<uint32_t> junctions;
    junctions.reserve(64);
    for (int c = 0; c < contourCount; ++c) {
        const Array<Vector2>& points = contours[c]->pointList;
        const uint32_t n = points.count;
        if (n == 0)
            continue;
        uint32_t prev = 0;
        for (uint32_t l = 0; l <= n; ++l) {
            const Vector2 p = points[l % n];
            int64_t h = -1;
            for (uint32_t j : junctions) {
                const Vector2 q = outlinePoints[j];
                if (std::fabs(q.x - p.x) < 0.001f && std::fabs(q.y - p.y) < 0.001f)
                    h = j;
            }
            if (h < 0) {
                h = outlinePoints.count;
                outlinePoints.PushBack(p);
                if (l == 0 || l == n - 1)
                    junctions.push_back(static_cast<uint32_t>(h));
            }
            if (l > 0 && static_cast<uint32_t>(h) != prev)
                outlineSegments.PushBack({prev, static_cast<uint32_t>(h)});
            prev = static_cast<uint32_t>(h);
        }
    }
    outlinePointCount = outlinePoints.count;
    outlineSegmentCount = outlineSegments.count;
}

void Glyph::BuildBoundary()
{
    // Undirected edges keyed by their smaller index, chained most recent first.
    struct Record {
        uint32_t larger;
        uint32_t uses;
        bool reversed;  // from > to
        Vector2 direction;
        int64_t next;
    };
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(triangleCount) * 3);
    std::vector<int64_t> heads(vertexCount, -1);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t* tri = triangleIndices.data + 3 * t;
        for (int e = 0; e < 3; ++e) {
            const uint32_t from = tri[e], to = tri[(e + 1) % 3];
            if (from == to || from >= vertexCount || to >= vertexCount)
                continue;
            const uint32_t lo = from < to ? from : to, hi = from < to ? to : from;
            int64_t r = heads[lo];
            while (r >= 0 && records[r].larger != hi)
                r = records[r].next;
            if (r >= 0) {
                ++records[r].uses;
                continue;
            }
            const Vector2 a = vertices[from], b = vertices[to];
            records.push_back({hi, 1, from > to, {b.x - a.x, b.y - a.y}, heads[lo]});
            heads[lo] = static_cast<int64_t>(records.size() - 1);
        }
    }
    boundaryEdges.count = 0;
    for (uint32_t lo = 0; lo < vertexCount; ++lo)
        for (int64_t r = heads[lo]; r >= 0; r = records[r].next)
            if (records[r].uses == 1)
                boundaryEdges.PushBack(records[r].reversed ? IndexPair{records[r].larger, lo}
                                                          : IndexPair{lo, records[r].larger});
    boundaryEdgeCount = boundaryEdges.count;

    vertexNormals.count = 0;
    if (vertexCount)
        vertexNormals.Reserve(vertexCount);
    vertexNormals.count = vertexCount;
    for (Vector2& n : vertexNormals)
        n = {0, 0};
    for (const IndexPair& e : boundaryEdges) {
        const Vector2 a = vertices[e.from], b = vertices[e.to];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0)
            continue;
        dx /= length;
        dy /= length;
        // (dy, -dx) points out of a counter-clockwise mesh.
        for (uint32_t v : {e.from, e.to}) {
            vertexNormals[v].x += dy;
            vertexNormals[v].y -= dx;
        }
    }
    vertexSigns.count = 0;
    if (vertexCount)
        vertexSigns.Reserve(vertexCount);
    vertexSigns.count = vertexCount;
    const auto inward = [](float c) { return c > 0.1f ? -1.0f : c < -0.1f ? 1.0f : 0.0f; };
    for (uint32_t i = 0; i < vertexCount; ++i) {
        Vector2& n = vertexNormals[i];
        const float length = std::sqrt(n.x * n.x + n.y * n.y);
        if (length != 0) {
            n.x /= length;
            n.y /= length;
        }
        vertexSigns[i] = {inward(n.x), inward(n.y)};
    }
}

float Glyph::RayDistance(Vector2 origin, Vector2 direction) const
{
    const Vector2 end = {origin.x + 10000.0f * direction.x, origin.y + 10000.0f * direction.y};
    const Vector2 r = {end.x - origin.x, end.y - origin.y};
    float best = 100.0f;
    for (const IndexPair& e : boundaryEdges) {
        const Vector2 a = vertices[e.from], b = vertices[e.to];
        const Vector2 d = {b.x - a.x, b.y - a.y};
        const float denominator = d.y * r.x - d.x * r.y;
        if (denominator == 0)
            continue;
        const float u = (d.x * (origin.y - a.y) - d.y * (origin.x - a.x)) / denominator;
        const float s = (r.x * (origin.y - a.y) - r.y * (origin.x - a.x)) / denominator;
        if (u >= 0 && u <= 1 && s >= 0 && s <= 1 && u <= best)
            best = u;
    }
    return best * 10000.0f;
}

void Glyph::Move(float dx, float dy)
{
    for (Vector2& v : vertices) {
        v.x += dx;
        v.y += dy;
    }
    for (Vector2& v : outlinePoints) {
        v.x += dx;
        v.y += dy;
    }
    minX += dx;
    maxX += dx;
    minY += dy;
    maxY += dy;
}

} // namespace Vellamorph::Core
