#include "Vellamorph-Core/Core/Math/FTContour.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Core {

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, float s, float t)
{
    return {s * a.x + t * b.x, s * a.y + t * b.y};
}

} // namespace

FTContour::FTContour(const FT_Vector* points, const char* tags, int n)
{
    const auto P = [&](int i) { return Vector2{static_cast<float>(points[i].x), static_cast<float>(points[i].y)}; };
    const auto Tag = [&](int i) { return tags[i] & 3; };
    // Curves that close the contour end on the first emitted point.
    const auto FirstEmitted = [&] { return pointList.count ? pointList[0] : P(0); };
    const auto LastEmitted = [&](int i) { return pointList.count ? pointList[pointList.count - 1] : P(i - 1); };

    for (int i = 0; i < n;) {
        const int tag = Tag(i);
        if (tag == 1 || n < 2) {
            AddPoint(P(i));
            i += 1;
            continue;
        }
        Vector2 ctrl = P(i);
        Vector2 prev = i == 0 ? P(n - 1) : LastEmitted(i);
        Vector2 next = i == n - 1 ? FirstEmitted() : P(i + 1);
        if (tag == 2) {
            const Vector2 end = i + 2 >= n ? FirstEmitted() : P(i + 2);
            controlPoints[0] = prev;
            controlPoints[1] = ctrl;
            controlPoints[2] = next;
            controlPoints[3] = end;
            EvaluateCubicCurve();
            i += 2;
            continue;
        }
        if (tag == 3) {
            i += 1;
            continue;
        }
        int nextTag = i == n - 1 ? Tag(0) : Tag(i + 1);
        if (nextTag != 0) {
            controlPoints[0] = prev;
            controlPoints[1] = ctrl;
            controlPoints[2] = next;
            EvaluateQuadraticCurve();
            i += 1;
            continue;
        }
        // A run of conic points: each pair has an implied on-curve point half way.
        for (;;) {
            const Vector2 mid = {(ctrl.x + next.x) / 2, (ctrl.y + next.y) / 2};
            controlPoints[0] = prev;
            controlPoints[1] = ctrl;
            controlPoints[2] = mid;
            EvaluateQuadraticCurve();
            prev = mid;
            i += 1;
            if (i == n) {
                VM_WARNING << "FTContour: Exiting early due to invalid font data.";
                i += 1;
                break;
            }
            ctrl = P(i);
            next = i == n - 1 ? FirstEmitted() : P(i + 1);
            nextTag = i == n - 1 ? Tag(0) : Tag(i + 1);
            if (nextTag == 0)
                continue;
            controlPoints[0] = prev;
            controlPoints[1] = ctrl;
            controlPoints[2] = next;
            EvaluateQuadraticCurve();
            i += 1;
            break;
        }
    }
}

void FTContour::AddPoint(Vector2 point)
{
    if (pointList.count) {
        const Vector2 last = pointList[pointList.count - 1];
        if (last.x == point.x && last.y == point.y)
            return;
    }
    pointList.PushBack(point);
}

void FTContour::EvaluateQuadraticCurve()
{
    for (int k = 0; k <= 10; ++k) {
        const float t = static_cast<float>(k) * 0.1f;
        const float s = 1.0f - t;
        const Vector2 a = Lerp(controlPoints[0], controlPoints[1], s, t);
        const Vector2 b = Lerp(controlPoints[1], controlPoints[2], s, t);
        AddPoint(Lerp(a, b, s, t));
    }
}

void FTContour::EvaluateCubicCurve()
{
    for (int k = 0; k <= 10; ++k) {
        const float t = static_cast<float>(k) * 0.1f;
        const float s = 1.0f - t;
        const Vector2 a = Lerp(controlPoints[0], controlPoints[1], s, t);
        const Vector2 b = Lerp(controlPoints[1], controlPoints[2], s, t);
        const Vector2 c = Lerp(controlPoints[2], controlPoints[3], s, t);
        const Vector2 d = Lerp(a, b, s, t);
        const Vector2 e = Lerp(b, c, s, t);
        AddPoint(Lerp(d, e, s, t));
    }
}

} // namespace Vellamorph::Core
