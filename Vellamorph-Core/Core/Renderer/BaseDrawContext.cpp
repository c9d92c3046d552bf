#include "Vellamorph-Core/Core/Renderer/BaseDrawContext.h"

namespace Vellamorph::Core {

void BaseDrawContext::SetScissorRect(int32_t, int32_t, int32_t, int32_t) {}
void BaseDrawContext::GetScissorRect(int32_t&, int32_t&, int32_t&, int32_t&) {}

void BaseDrawContext::FillRectGradient(const float min[2], const float max[2], const Colour& top, const Colour&)
{
    FillRect(min, max, top, nullptr);
}

void BaseDrawContext::DrawNodeBar(const IntRect&, uint32_t, bool, bool, bool) {}

void BaseDrawContext::SetScreenTransform(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // An empty rectangle has no inverse: keep the transform rather than fill it with NaN.
    if (width == 0 || height == 0)
        return;
    // Clip space (-1..1, y up) to texture space (0..1, y down).
    const Matrix44 clipToTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f,
                                 0.0f, 1.0f);
    // Texture space to the pixel rectangle.
    const Matrix44 toPixels(float(width), 0.0f, 0.0f, 0.0f, 0.0f, float(height), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                            float(x), float(y), 0.0f, 1.0f);
    Matrix44 clipToPixels;
    clipToTexture.Multiply(clipToPixels, toPixels);
    Matrix44::Invert(m_projection, clipToPixels);
}

} // namespace Vellamorph::Core
