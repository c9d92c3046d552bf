#include "Vellamorph-Core/Core/Math/RegionTessellator.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Vellamorph::Core;

namespace {

float SignedArea(const RegionTessellator& t, const RegionTessellator::Triangle& tri)
{
    const Vector2 a = t.vertices[tri.a], b = t.vertices[tri.b], c = t.vertices[tri.c];
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Sum of triangle areas; every triangle must be counter-clockwise.
float CoveredArea(const RegionTessellator& t)
{
    float total = 0;
    for (const auto& tri : t.triangles) {
        const float area = SignedArea(t, tri);
        EXPECT_GE(area, 0.0f);
        total += area;
    }
    return total;
}

std::vector<Vector2> Square(float x0, float y0, float size, bool counterClockwise)
{
    std::vector<Vector2> s = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (!counterClockwise)
        std::swap(s[1], s[3]);
    return s;
}

} // namespace

class RegionTessellatorSquare : public testing::TestWithParam<bool> {};

TEST_P(RegionTessellatorSquare, GivesTwoCounterClockwiseTriangles)
{
    const auto square = Square(0, 0, 1, GetParam());
    RegionTessellator t;
    t.TessellateContour(square.data(), 4);
    EXPECT_EQ(t.vertices.count, 4u);
    ASSERT_EQ(t.triangles.count, 2u);
    EXPECT_FLOAT_EQ(CoveredArea(t), 1.0f);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.vertices[i].x, square[i].x);
        EXPECT_EQ(t.vertices[i].y, square[i].y);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientation, RegionTessellatorSquare, testing::Bool(),
                         [](const auto& info) { return info.param ? "CounterClockwise" : "Clockwise"; });

TEST(RegionTessellator, InnerSquareSameOrientationStaysFilled)
{
    const auto outer = Square(0, 0, 4, true), inner = Square(1, 1, 2, true);
    const Contour contours[] = {{outer.data(), 4}, {inner.data(), 4}};
    RegionTessellator t;
    t.Tessellate(contours, 2);
    EXPECT_EQ(t.vertices.count, 8u);
    EXPECT_FLOAT_EQ(CoveredArea(t), 16.0f);
}

TEST(RegionTessellator, InnerSquareOppositeOrientationIsAHole)
{
    const auto outer = Square(0, 0, 4, true), inner = Square(1, 1, 2, false);
    const Contour contours[] = {{outer.data(), 4}, {inner.data(), 4}};
    RegionTessellator t;
    t.Tessellate(contours, 2);
    EXPECT_FLOAT_EQ(CoveredArea(t), 12.0f);
}

TEST(RegionTessellator, FigureEightGainsTheCrossingPoint)
{
    // Edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1).
    const std::vector<Vector2> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    RegionTessellator t;
    t.TessellateContour(bowtie.data(), 4);
    ASSERT_EQ(t.vertices.count, 5u);
    EXPECT_FLOAT_EQ(t.vertices[4].x, 1.0f);
    EXPECT_FLOAT_EQ(t.vertices[4].y, 1.0f);
    EXPECT_EQ(t.triangles.count, 2u);
    EXPECT_FLOAT_EQ(CoveredArea(t), 2.0f);
}

TEST(RegionTessellator, SecondCallReplacesTheFirst)
{
    const auto big = Square(0, 0, 3, true);
    const std::vector<Vector2> triangle = {{0, 0}, {1, 0}, {0, 1}};
    RegionTessellator t;
    t.TessellateContour(big.data(), 4);
    t.TessellateContour(triangle.data(), 3);
    EXPECT_EQ(t.vertices.count, 3u);
    ASSERT_EQ(t.triangles.count, 1u);
    EXPECT_FLOAT_EQ(CoveredArea(t), 0.5f);
}

TEST(RegionTessellator, DegenerateContoursGiveNothing)
{
    const std::vector<Vector2> two = {{0, 0}, {1, 1}};
    RegionTessellator t;
    t.TessellateContour(two.data(), 2);
    EXPECT_EQ(t.vertices.count, 2u);
    EXPECT_EQ(t.triangles.count, 0u);
    t.Tessellate(nullptr, 0);
    EXPECT_EQ(t.vertices.count, 0u);
    EXPECT_EQ(t.triangles.count, 0u);
}

TEST(RegionTessellator, StripsAndFansBecomeCounterClockwiseTriangles)
{
    RegionTessellator t;
    const std::vector<Vector2> points = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}};
    for (const auto& p : points)
        t.vertices.PushBack(p);
    t.OnBegin(5, &t);  // strip 0,1,2,3: (0,2,1) then (1,2,3)
    for (intptr_t i = 0; i < 4; ++i)
        t.OnVertex(reinterpret_cast<void*>(i), &t);
    t.OnEnd(&t);
    ASSERT_EQ(t.triangles.count, 2u);
    EXPECT_FLOAT_EQ(CoveredArea(t), 1.0f);
    t.OnBegin(6, &t);  // fan around 1: 1,4,3,... gives (1,4,3)
    for (intptr_t i : {1, 4, 3})
        t.OnVertex(reinterpret_cast<void*>(i), &t);
    t.OnEnd(&t);
    EXPECT_EQ(t.triangles.count, 3u);
    EXPECT_EQ(t.m_tessellatedIndices.count, 0u);
}

TEST(RegionTessellator, IncompleteTriangleGroupIsAssertedAndDropped)
{
    RegionTessellator t;
    for (const Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}})
        t.vertices.PushBack(p);
    Vellamorph::TestSupport::LogCapture log;
    t.OnBegin(4, &t);
    for (intptr_t i : {0, 1, 2, 3})
        t.OnVertex(reinterpret_cast<void*>(i), &t);
    t.OnEnd(&t);
    EXPECT_EQ(t.triangles.count, 1u);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "(caller->m_tessellatedIndices.size() % 3) == 0");
    t.OnBegin(1, &t);  // lines: not a fill primitive
    t.OnEnd(&t);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].condition, "0");
}
