#pragma once
// Immediate 2-D and 3-D drawing into the bound render target. Users write m_view and
// m_projection (or call SetScreenTransform for pixel coordinates) and then draw; each
// operation draws at once with m_view x m_projection as its world-view-projection.
// Points are arrays of two floats (three where stated); colours are Colour unless packed
// 0xAARRGGBB is stated. The drawing itself belongs to the render device's implementation.
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Math/Matrix44.h"
#include "Vellamorph-Core/Core/Renderer/IntRect.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class BaseTexture;
class SoundAnalysisBuffer;

class BaseDrawContext : public RefCounter {
public:
    ~BaseDrawContext() override = default;

    virtual void SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void GetScissorRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

    virtual void FillRect(const float min[2], const float max[2], const Colour& colour, BaseTexture* composite) = 0;
    virtual void FillRectBlend(const float min[2], const float max[2], const Colour& colour, int32_t blendMode,
                               BaseTexture* composite, bool forceBlending) = 0;
    virtual void FillRectAtDepth(const float min[3], const float max[2], const Colour& colour) = 0;
    // Without its own gradient a context fills with the top colour.
    virtual void FillRectGradient(const float min[2], const float max[2], const Colour& top, const Colour& bottom);
    virtual void DrawLines(const float* points, uint32_t segmentCount, const Colour& colour, bool depthTest) = 0;
    virtual void DrawRect(const float position[2], const float size[2], const Colour& colour) = 0;
    virtual void DrawThickLineStrip(const float* points, uint32_t pointCount, const Colour& colour,
                                    float halfWidth) = 0;
    virtual void FillPolygon(const float* points, uint32_t pointCount, const Colour& colour) = 0;
    virtual void DrawSDFText(const char* face, int32_t size, const char* text, const float position[2], float scale,
                             const Colour& colour, float angleDegrees) = 0;
    virtual int32_t MeasureSDFText(const char* face, int32_t size, const char* text) = 0;
    virtual void DrawText(const char* text, float size, uint32_t packedColour, const float position[2],
                          uint32_t maxWidth, uint32_t flags, int32_t script) = 0;
    virtual void DrawNodeIcon(int32_t picture, const float position[2], const float scale[2], uint32_t packedColour,
                              float opacity, bool centre) = 0;
    virtual void DrawNodeElement(int32_t kind, const float position[2], uint32_t packedColour, int32_t extraPictures,
                                 bool endSwitch, uint32_t itemCount, int32_t unused0, int32_t unused1,
                                 bool cornerBright, int32_t endBright, float dim, const uint32_t* itemStates,
                                 int32_t unused2, int32_t unused3, bool blueBase) = 0;
    virtual void DrawNodeBar(const IntRect& rect, uint32_t packedColour, bool leftCap, bool rightCap,
                             bool whiteCaps);
    virtual IntRect GetNodeElementRect(int32_t part, int32_t kind, const float position[2], int32_t portVariant,
                                       int32_t unused, uint32_t itemCount, bool wide) = 0;
    virtual float MeasureTextWidth(const char* text, float size, uint32_t maxWidth, int32_t script) = 0;
    virtual float MeasureTextHeight(const char* text, float size, uint32_t maxWidth, int32_t script) = 0;
    virtual void DrawLines3D(const float* points, uint32_t segmentCount, const Colour& colour) = 0;
    virtual void DrawConnector(const float* points, uint32_t pointCount, const Colour& colour, float halfWidth,
                               float cornerRadius, bool arrowHead) = 0;
    virtual void DrawDashedLine(const float from[2], const float to[2], const Colour& colour, float halfWidth) = 0;
    virtual void DrawDashedLinePattern(const float from[2], const float to[2], const Colour& colour, float halfWidth,
                                       float period, float dashLength) = 0;
    virtual void DrawLineBand(const float from[2], const float to[2], const Colour& colour) = 0;
    virtual void DrawDashedRoundedRect(const float min[2], const float max[2], const Colour& colour, float halfWidth,
                                       float radius) = 0;
    virtual void FillRoundedRect(const float min[2], const float max[2], const Colour& colour, float radius,
                                 int32_t blendMode, uint32_t cornerFlags, float secondRadius, float hatchWeight,
                                 float hatchWidth) = 0;
    virtual void DrawRoundedRect(const float min[2], const float max[2], float thickness, const Colour& colour,
                                 float radius, int32_t blendMode, uint32_t cornerFlags, float secondRadius) = 0;
    virtual BaseTexture* FindTexture(const std::u16string& name) = 0;
    virtual BaseTexture* FindTextureById(int32_t id) = 0;
    virtual BaseTexture* FindDynamicTexture(const std::u16string& name) = 0;
    virtual BaseTexture* CreateTexture(int32_t id, const std::u16string& name, const void* pixels, uint32_t width,
                                       uint32_t height, int32_t bitsPerPixel) = 0;
    virtual BaseTexture* UpdateDynamicTexture(int32_t id, const std::u16string& name, const void* pixels,
                                              uint32_t width, uint32_t height, int32_t bitsPerPixel,
                                              uint32_t sourceRowStride) = 0;
    virtual void DrawTexturedRect(BaseTexture* texture, const float min[2], const float max[2],
                                  const float sourceMin[2], const float sourceMax[2], const Colour& colour,
                                  int32_t blendMode) = 0;
    virtual void DrawTexturedRectInColourSpace(BaseTexture* texture, const float min[2], const float max[2],
                                               const float sourceMin[2], const float sourceMax[2],
                                               const Colour& colour, int32_t blendMode,
                                               int32_t destinationColourSpace) = 0;
    virtual void DrawTexturedRectWithAlpha(BaseTexture* texture, BaseTexture* alphaTexture, const float min[2],
                                           const float max[2], const float sourceMin[2], const float sourceMax[2],
                                           const Colour& colour, int32_t blendMode) = 0;
    virtual void DrawWaveform(const SoundAnalysisBuffer& sound, int64_t start, int64_t length, int64_t timeScale,
                              const float min[2], const float max[2], const Colour& colour, bool unused) = 0;

    // Sets m_projection so that pixels of the rectangle map to clip space: (x, y) to
    // (-1, 1) and (x + width, y + height) to (1, -1).
    void SetScreenTransform(int32_t x, int32_t y, int32_t width, int32_t height);

    Matrix44 m_view;        // identity at first
    Matrix44 m_projection;  // identity at first
};

} // namespace Vellamorph::Core
