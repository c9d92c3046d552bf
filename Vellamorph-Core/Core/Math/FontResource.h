#pragma once
// The bytes of one font file and its cache of fonts, one per (size, variant, scale). All
// fonts read through one memory stream over the bytes; the resource owns fonts and bytes.
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>

namespace Vellamorph::Core {

class Font;
class MemStream;

class FontResource {
public:
    FontResource();
    virtual ~FontResource();
    FontResource(const FontResource&) = delete;
    FontResource& operator=(const FontResource&) = delete;

    // Takes the font bytes (allocated with std::malloc); the resource frees them.
    void SetData(uint8_t* data, int32_t size);
    // Never fails: a font that could not load stays cached without a face.
    Font* FindOrCreateFont(int32_t size, int32_t variant, float scale);
    virtual Font* CreateFont();

    Array<Font*> fonts;
    MemStream* stream = nullptr;
    uint8_t* data = nullptr;
    int32_t dataSize = 0;
};

} // namespace Vellamorph::Core
