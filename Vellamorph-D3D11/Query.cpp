#include "Vellamorph-D3D11/Query.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Query.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

#include <cstring>

namespace Vellamorph::D3D11 {

namespace {
constexpr double kTimeoutSeconds = 5.0;
} // namespace

Query::~Query() { Core::SafeRelease(m_query); }

bool Query::Create(Platform::QueryType type)
{
    Core::SafeRelease(m_query);
    Platform::Device* device = GetGPUDevice();
    Platform::QueryDesc desc;
    desc.type = type;
    if (!device || Platform::Failed(device->CreateQuery(desc, &m_query)) || !m_query) {
        m_query = nullptr;
        return false;
    }
    m_pending = false;
    return true;
}

void Query::Begin()
{
    if (Platform::ImmediateContext* context = GetGPUContext(); context && m_query)
        context->Begin(m_query);
}

void Query::End()
{
    if (Platform::ImmediateContext* context = GetGPUContext(); context && m_query) {
        context->End(m_query);
        m_pending = true;
    }
}

bool Query::Sync()
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context) {
        VM_WARNING << "Query::Sync failed: the D3D11 DeviceContext is not available yet.";
        return false;
    }
    if (!m_query || !m_pending)
        return false;
    const uint32_t size = m_query->GetDataSize() <= sizeof(m_data) ? m_query->GetDataSize() : sizeof(m_data);
    Core::PerfTimer timer;
    timer.Start();
    for (;;) {
        uint8_t data[sizeof(m_data)] = {};
        const Platform::Result r = context->GetData(m_query, data, size, 0);
        if (r == Platform::Result::Ok) {
            std::memcpy(m_data, data, size);
            m_pending = false;
            return true;
        }
        // A removed device never delivers: give up at once (the frame cycle reports the removal).
        if (Platform::Failed(r))
            return false;
        timer.Tick();
        if (timer.GetElapsedSeconds() > kTimeoutSeconds) {
            VM_WARNING << "Query::Sync() : Warning: 5 second GPU timeout exceeded.";
            return false;
        }
    }
}

uint64_t Query::GetValue() const
{
    uint64_t value = 0;
    std::memcpy(&value, m_data, sizeof(value));
    return value;
}

} // namespace Vellamorph::D3D11
