#include "Vellamorph-D3D11/TimeStampQuery.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::D3D11 {

bool TimeStampQuery::Create()
{
    if (!m_timeStampQuery.Create(Platform::QueryType::Timestamp))
        VM_WARNING << "unable to create query";
    if (!m_disjointQuery.Create(Platform::QueryType::TimestampDisjoint))
        VM_WARNING << "unable to create query";
    return true;
}

void TimeStampQuery::Issue()
{
    m_disjointQuery.Begin();
    m_timeStampQuery.End();
    m_disjointQuery.End();
}

bool TimeStampQuery::Sync()
{
    const bool timeStamp = m_timeStampQuery.Sync();
    const bool disjoint = m_disjointQuery.Sync();
    m_timeStamp = m_timeStampQuery.GetValue();
    m_frequency = m_disjointQuery.GetValue();  // the first 64 bits of the disjoint record
    return timeStamp && disjoint;
}

} // namespace Vellamorph::D3D11
