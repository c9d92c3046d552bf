#include "Vellamorph-Core/Core/Math/FontResource.h"

#include "Vellamorph-Core/Core/Math/Font.h"
#include "Vellamorph-Core/Core/Math/FreeTypeHandler.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"

#include <cmath>
#include <cstdlib>

namespace Vellamorph::Core {

FontResource::FontResource()
{
    FreeTypeHandler::Init();
}

FontResource::~FontResource()
{
    for (Font* font : fonts)
        delete font;
    FreeTypeHandler::Release();
    delete stream;
    std::free(data);
    fonts.FreeStorage();
}

void FontResource::SetData(uint8_t* bytes, int32_t size)
{
    // The fonts already made read the old bytes through the stream; they must stay.
    if (stream) {
        VM_WARNING << "FontResource: font data is already in use";
        std::free(bytes);
        return;
    }
    std::free(data);
    data = bytes;
    dataSize = size < 0 ? 0 : size;
}

Font* FontResource::FindOrCreateFont(int32_t size, int32_t variant, float scale)
{
    for (Font* font : fonts)
        if (font->size == size && font->variant == variant && std::fabs(font->scale - scale) < 0.001f)
            return font;
    if (!stream) {
        stream = new MemStream;
        stream->Attach(data, static_cast<uint64_t>(dataSize), 0);
    }
    Font* font = CreateFont();
    font->Load(stream, size, variant, scale);
    fonts.PushBack(font);
    return font;
}

Font* FontResource::CreateFont()
{
    return new Font;
}

} // namespace Vellamorph::Core
