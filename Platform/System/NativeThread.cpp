#include "Platform/System/NativeThread.h"

#include <chrono>
#include <system_error>

namespace Vellamorph::Platform {

namespace {
std::atomic<bool> g_creationFails{false};
} // namespace

void NativeThread::SetCreationFailsForTesting(bool fails)
{
    g_creationFails = fails;
}

NativeThread::~NativeThread()
{
    // A Win32 handle may be closed while its thread runs; std::thread would terminate.
    std::lock_guard<std::mutex> guard(m_joinMutex);
    if (m_thread.joinable())
        m_thread.detach();
}

bool NativeThread::Create(Entry entry, void* argument)
{
    if (m_exists.load() || entry == nullptr)
        return false;
    auto state = std::make_shared<State>();
    // Marked before the thread runs, so the new thread already sees itself as existing.
    m_state = state;
    m_exists = true;
    try {
        if (g_creationFails.load())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        m_thread = std::thread([state, entry, argument] {
            entry(argument);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->hasEnded = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        m_exists = false;
        m_state.reset();
        return false;
    }
    return true;
}

bool NativeThread::HasEnded() const
{
    if (!m_state)
        return true;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->hasEnded;
}

void NativeThread::Join()
{
    std::lock_guard<std::mutex> guard(m_joinMutex);
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return;
    m_thread.join();
}

bool NativeThread::WaitFor(uint32_t milliseconds)
{
    if (!m_state)
        return true;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (milliseconds == kInfinite) {
        m_state->ended.wait(lock, [&] { return m_state->hasEnded; });
        return true;
    }
    return m_state->ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [&] { return m_state->hasEnded; });
}

} // namespace Vellamorph::Platform
