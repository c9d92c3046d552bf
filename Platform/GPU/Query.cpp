#include "Platform/GPU/Query.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Device.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

Query::Query(Device* device, const QueryDesc& desc) : m_device(device), m_desc(desc)
{
    m_device->AddRef();
}

Query::~Query()
{
    if (m_pool) {
        Device* device = m_device;
        VkQueryPool pool = m_pool;
        device->DeferDestroy(issueSerial,
                             [device, pool]() { vkDestroyQueryPool(device->GetVkDevice(), pool, nullptr); });
    }
    Core::SafeRelease(m_device);
}

uint32_t Query::GetDataSize() const
{
    switch (m_desc.type) {
    case QueryType::Event: return 4;
    case QueryType::Occlusion:
    case QueryType::Timestamp: return 8;
    case QueryType::TimestampDisjoint: return sizeof(TimestampDisjointData);
    }
    return 0;
}

Result Query::Init()
{
    VkQueryType type;
    switch (m_desc.type) {
    case QueryType::Event:
    case QueryType::TimestampDisjoint: return Result::Ok;  // answered from the submission serial
    case QueryType::Timestamp: type = VK_QUERY_TYPE_TIMESTAMP; break;
    case QueryType::Occlusion: type = VK_QUERY_TYPE_OCCLUSION; break;
    default:
        VM_WARNING << "Device::CreateQuery: unknown query type " << uint32_t(m_desc.type) << ".";
        return Result::InvalidArg;
    }
    auto info = VkStruct<VkQueryPoolCreateInfo>(VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO);
    info.queryType = type;
    info.queryCount = 1;
    if (vkCreateQueryPool(m_device->GetVkDevice(), &info, nullptr, &m_pool) != VK_SUCCESS) {
        m_pool = VK_NULL_HANDLE;
        return Result::OutOfMemory;
    }
    vkResetQueryPool(m_device->GetVkDevice(), m_pool, 0, 1);
    return Result::Ok;
}

} // namespace Vellamorph::Platform
