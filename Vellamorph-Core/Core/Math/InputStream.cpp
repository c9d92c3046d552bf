#include "Vellamorph-Core/Core/Math/InputStream.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstring>

namespace Vellamorph::Core {

InputStream::InputStream(Stream* stream, const std::u16string& name)
    : Imf::IStream(WideToUtf8(name).c_str()), m_stream(stream)
{
}

bool InputStream::read(char c[], int n)
{
    if (n <= 0)
        return true;
    const uint64_t got = m_stream ? m_stream->Read(c, static_cast<uint64_t>(n)) : 0;
    if (got < static_cast<uint64_t>(n))
        std::memset(c + got, 0, static_cast<size_t>(n) - got);
    return got == static_cast<uint64_t>(n);
}

uint64_t InputStream::tellg()
{
    return m_stream ? m_stream->GetPosition() : 0;
}

void InputStream::seekg(uint64_t position)
{
    if (m_stream)
        m_stream->SetPosition(static_cast<int64_t>(position), Stream::kBegin);
}

} // namespace Vellamorph::Core
