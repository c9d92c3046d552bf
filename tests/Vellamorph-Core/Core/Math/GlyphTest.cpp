#include "Vellamorph-Core/Core/Math/FTContour.h"
#include "Vellamorph-Core/Core/Math/Glyph.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Vellamorph::Core;
using Vellamorph::TestSupport::LogCapture;

namespace {

struct Outline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
};

Outline OnCurve(std::initializer_list<std::pair<long, long>> pts)
{
    Outline o;
    for (auto [x, y] : pts) {
        o.points.push_back({x, y});
        o.tags.push_back(1);
    }
    return o;
}

std::unique_ptr<FTContour> Contour(const Outline& o)
{
    return std::make_unique<FTContour>(o.points.data(), o.tags.data(), static_cast<int>(o.points.size()));
}

// Builds a glyph from contours, as the font does.
std::unique_ptr<Glyph> Build(const std::vector<Outline>& outlines, int flags = 0)
{
    std::vector<std::unique_ptr<FTContour>> contours;
    std::vector<FTContour*> raw;
    for (const auto& o : outlines) {
        contours.push_back(Contour(o));
        raw.push_back(contours.back().get());
    }
    auto glyph = std::make_unique<Glyph>();
    EXPECT_TRUE(glyph->Tessellate(1.0f, raw.data(), static_cast<int>(raw.size()), flags));
    return glyph;
}

float MeshArea(const Glyph& g)
{
    float total = 0;
    for (uint32_t t = 0; t < g.triangleCount; ++t) {
        const Vector2 a = g.vertices[g.triangleIndices[3 * t]], b = g.vertices[g.triangleIndices[3 * t + 1]],
                      c = g.vertices[g.triangleIndices[3 * t + 2]];
        total += 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return total;
}

} // namespace

TEST(Glyph, SquareGivesFourVerticesTwoTrianglesFourEdges)
{
    const auto g = Build({OnCurve({{0, 0}, {64, 0}, {64, 64}, {0, 64}})});
    EXPECT_EQ(g->vertexCount, 4u);
    EXPECT_EQ(g->triangleCount, 2u);
    EXPECT_EQ(g->boundaryEdgeCount, 4u);
    EXPECT_EQ(g->outlinePointCount, 4u);
    EXPECT_EQ(g->outlineSegmentCount, 4u);
    EXPECT_FLOAT_EQ(MeshArea(*g), 64.0f * 64.0f);
    EXPECT_EQ(g->minX, 0);
    EXPECT_EQ(g->minY, 0);
    EXPECT_EQ(g->maxX, 64);
    EXPECT_EQ(g->maxY, 64);
    // Boundary edges run counter-clockwise: every vertex starts exactly one and ends one.
    std::vector<int> starts(4), ends(4);
    for (const auto& e : g->boundaryEdges) {
        ++starts[e.from];
        ++ends[e.to];
    }
    EXPECT_EQ(starts, std::vector<int>(4, 1));
    EXPECT_EQ(ends, std::vector<int>(4, 1));
    // Corner normals point out diagonally; signs point back in.
    const float d = std::sqrt(0.5f);
    EXPECT_NEAR(g->vertexNormals[0].x, -d, 1e-6f);
    EXPECT_NEAR(g->vertexNormals[0].y, -d, 1e-6f);
    EXPECT_NEAR(g->vertexNormals[2].x, d, 1e-6f);
    EXPECT_NEAR(g->vertexNormals[2].y, d, 1e-6f);
    EXPECT_EQ(g->vertexSigns[0].x, 1.0f);
    EXPECT_EQ(g->vertexSigns[0].y, 1.0f);
    EXPECT_EQ(g->vertexSigns[2].x, -1.0f);
    EXPECT_EQ(g->vertexSigns[2].y, -1.0f);
    const std::vector<std::pair<uint32_t, uint32_t>> segments = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g->outlineSegments[i].from, segments[i].first);
        EXPECT_EQ(g->outlineSegments[i].to, segments[i].second);
    }
}

TEST(FTContour, OnCurvePointsPassThroughWithoutRepeats)
{
    const auto c = Contour(OnCurve({{0, 0}, {10, 0}, {10, 0}, {10, 5}, {0, 5}}));
    ASSERT_EQ(c->pointList.count, 4u);
    EXPECT_EQ(c->pointList[1].x, 10);
    EXPECT_EQ(c->pointList[2].y, 5);
}

TEST(FTContour, OneConicGivesElevenSamples)
{
    Outline o = OnCurve({{0, 0}, {50, 100}, {100, 0}});
    o.tags[1] = 0;
    const auto c = Contour(o);
    ASSERT_EQ(c->pointList.count, 11u);
    EXPECT_EQ(c->pointList[0].x, 0);
    EXPECT_FLOAT_EQ(c->pointList[5].x, 50);
    EXPECT_FLOAT_EQ(c->pointList[5].y, 50);
    EXPECT_FLOAT_EQ(c->pointList[10].x, 100);
    EXPECT_FLOAT_EQ(c->pointList[10].y, 0);
}

TEST(FTContour, TwoConicsGetAnImpliedMidpoint)
{
    Outline o = OnCurve({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    o.tags[1] = o.tags[2] = 0;
    const auto c = Contour(o);
    ASSERT_EQ(c->pointList.count, 21u);
    EXPECT_FLOAT_EQ(c->pointList[10].x, 50);  // the implied on-curve point
    EXPECT_FLOAT_EQ(c->pointList[10].y, 100);
    EXPECT_FLOAT_EQ(c->pointList[20].x, 100);
    EXPECT_FLOAT_EQ(c->pointList[20].y, 0);
}

TEST(FTContour, CubicGivesElevenSamples)
{
    Outline o = OnCurve({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    o.tags[1] = o.tags[2] = 2;
    const auto c = Contour(o);
    ASSERT_EQ(c->pointList.count, 11u);
    EXPECT_FLOAT_EQ(c->pointList[5].x, 50);
    EXPECT_FLOAT_EQ(c->pointList[5].y, 75);
}

TEST(FTContour, AllConicContourWarnsWhenTheChainRunsOut)
{
    Outline o = OnCurve({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (auto& t : o.tags)
        t = 0;
    LogCapture log;
    const auto c = Contour(o);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "FTContour: Exiting early due to invalid font data.");
    EXPECT_GT(c->pointList.count, 30u);
}

TEST(FTContour, HighTagBitsAreIgnored)
{
    Outline o = OnCurve({{0, 0}, {50, 100}, {100, 0}});
    o.tags = {static_cast<char>(0x11), static_cast<char>(0x10), static_cast<char>(0x19)};
    EXPECT_EQ(Contour(o)->pointList.count, 11u);
}

class GlyphHole : public testing::TestWithParam<std::pair<bool, int>> {};

TEST_P(GlyphHole, InnerContourIsAHole)
{
    // An "o": outer square 0..300 counter-clockwise, inner square 100..200.
    const auto [opposite, flags] = GetParam();
    Outline inner = OnCurve({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    if (opposite)
        std::swap(inner.points[1], inner.points[3]);
    const auto g = Build({OnCurve({{0, 0}, {300, 0}, {300, 300}, {0, 300}}), inner}, flags);
    EXPECT_FLOAT_EQ(MeshArea(*g), 300.0f * 300 - 100.0f * 100);
    EXPECT_EQ(g->boundaryEdgeCount, 8u);
    EXPECT_EQ(g->outlinePointCount, 8u);
}

INSTANTIATE_TEST_SUITE_P(Rules, GlyphHole,
                         testing::Values(std::pair{true, 0}, std::pair{true, 2}, std::pair{false, 2}),
                         [](const auto& info) {
                             return std::string(info.param.first ? "Opposite" : "Same") +
                                    (info.param.second ? "EvenOdd" : "NonZero");
                         });

TEST(Glyph, NoContoursKeepsTheEmptyBounds)
{
    const auto g = Build({});
    EXPECT_EQ(g->vertexCount, 0u);
    EXPECT_EQ(g->triangleCount, 0u);
    EXPECT_EQ(g->minX, Glyph::kEmptyBound);
    EXPECT_EQ(g->minY, Glyph::kEmptyBound);
    EXPECT_EQ(g->maxX, -Glyph::kEmptyBound);
    EXPECT_EQ(g->maxY, -Glyph::kEmptyBound);
    EXPECT_EQ(g->RayDistance({0, 0}, {1, 0}), 1000000.0f);
}

TEST(Glyph, RayDistanceToTheNearestEdge)
{
    const auto g = Build({OnCurve({{0, 0}, {64, 0}, {64, 64}, {0, 64}})});
    EXPECT_FLOAT_EQ(g->RayDistance({g->maxX + 1, 32}, {-1, 0}), 1.0f);
    EXPECT_FLOAT_EQ(g->RayDistance({g->minX - 5, 10}, {1, 0}), 5.0f);
    EXPECT_EQ(g->RayDistance({100, 100}, {1, 0}), 1000000.0f);
}

TEST(Glyph, CloseContourEndsShareOneOutlinePoint)
{
    // Two triangles; the second starts 0.0005 units from where the first starts.
    Outline a = OnCurve({{0, 0}, {100, 0}, {0, 100}});
    auto ca = Contour(a);
    Outline b = OnCurve({{200, 0}, {300, 0}, {200, 100}});
    auto cb = Contour(b);
    cb->pointList[0] = {0.0005f, 0.0f};
    FTContour* raw[] = {ca.get(), cb.get()};
    Glyph g;
    g.Tessellate(1.0f, raw, 2, 0);
    EXPECT_EQ(g.outlinePointCount, 5u);
    EXPECT_EQ(g.outlineSegmentCount, 6u);
    EXPECT_EQ(g.outlineSegments[3].from, 0u);  // the second contour starts on point 0
}

TEST(Glyph, MoveShiftsGeometryAndBounds)
{
    auto g = Build({OnCurve({{10, 20}, {30, 20}, {30, 40}})});
    g->Move(-10, -20);
    EXPECT_EQ(g->minX, 0);
    EXPECT_EQ(g->maxY, 20);
    EXPECT_EQ(g->vertices[1].x, 20);
    EXPECT_EQ(g->outlinePoints[2].y, 20);
}
