#include "Vellamorph-Core/Core/Math/OutputStream.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core {

OutputStream::OutputStream(Stream* stream, const std::u16string& name)
    : Imf::OStream(WideToUtf8(name).c_str()), m_stream(stream)
{
}

void OutputStream::write(const char c[], int n)
{
    if (n <= 0)
        return;
    if (!m_stream || m_stream->Write(c, static_cast<uint64_t>(n)) != static_cast<uint64_t>(n)) {
        VM_WARNING << "OpenEXR: Stream write failed.";
        m_failed = true;
    }
}

uint64_t OutputStream::tellp()
{
    return m_stream ? m_stream->GetPosition() : 0;
}

void OutputStream::seekp(uint64_t position)
{
    if (m_stream)
        m_stream->SetPosition(static_cast<int64_t>(position), Stream::kBegin);
}

} // namespace Vellamorph::Core
