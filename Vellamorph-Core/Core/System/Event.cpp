#include "Vellamorph-Core/Core/System/Event.h"

namespace Vellamorph::Core {

void Event::Create(bool manualReset)
{
    m_handle = std::make_unique<Platform::WaitableEvent>(manualReset);
}

void Event::Close()
{
    m_handle.reset();
}

bool Event::Set()
{
    return m_handle && m_handle->Set();
}

void Event::Reset()
{
    if (m_handle)
        m_handle->Reset();
}

bool Event::Wait(bool infinite)
{
    return WaitTimeout(infinite ? Platform::WaitableEvent::kInfinite : 0);
}

bool Event::WaitTimeout(uint32_t milliseconds)
{
    return m_handle && m_handle->Wait(milliseconds);
}

} // namespace Vellamorph::Core
