#include "Vellamorph-D3D11/GPUTimer.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/TimeStampQuery.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Vellamorph::D3D11 {

GPUTimer* GPUTimer::m_instance = nullptr;

namespace {
bool SameName(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

double Seconds(uint64_t ticks, uint64_t frequency)
{
    return frequency ? static_cast<double>(ticks) / static_cast<double>(frequency) : 0.0;
}
} // namespace

GPUTimer::GPUTimer()
{
    if (m_instance)
        VM_ASSERT_FAILED("m_instance == 0");
    m_instance = this;
}

GPUTimer::~GPUTimer()
{
    for (ProfilerEntry* entry : m_allEntries)
        delete entry;
    for (TimeStampQuery* query : m_allQueries)
        query->Release();
    std::set<std::string*> names(m_tagNamePool.begin(), m_tagNamePool.end());
    names.insert(m_tagNames.begin(), m_tagNames.end());
    for (std::string* name : names)
        delete name;
    if (m_instance != this)
        VM_ASSERT_FAILED("m_instance == this");
    else
        m_instance = nullptr;
}

TimeStampQuery* GPUTimer::AcquireQuery()
{
    if (!m_freeQueries.empty()) {
        TimeStampQuery* query = m_freeQueries.back();
        m_freeQueries.pop_back();
        return query;
    }
    auto* query = new TimeStampQuery();
    query->Create();
    m_allQueries.push_back(query);
    return query;
}

void GPUTimer::FreeQuery(TimeStampQuery*& query)
{
    if (query)
        m_freeQueries.push_back(query);
    query = nullptr;
}

bool GPUTimer::Records(int level) const
{
    return m_currentFrame && (m_profilingEnabled || m_hangCheckEnabled) && level <= m_profilingLevel;
}

void GPUTimer::BeginFrame()
{
    if (m_currentFrame)
        return;
    m_currentFrame = &m_frames[m_nextFrame];
    m_nextFrame = (m_nextFrame + 1) % kFrameSlots;
    m_currentFrame->entries.clear();
    m_currentFrame->frameNumber = m_frameCount;

    TimeStampQuery* query = AcquireQuery();
    if (query) {
        query->Sync();
        m_frameReferenceTime = Seconds(query->GetTimeStamp(), query->GetFrequency());
        query->Issue();
        m_frameReferenceQuery = query;
        // Straight back to the pool: the "Frame Begin" bracket below receives it again.
        m_freeQueries.push_back(query);
    } else {
        VM_ASSERT_FAILED("timeStamp");
    }

    if (m_profilingEnabled) {
        m_cpuTimer.Start();
        BeginTag("Frame Begin", nullptr, 0);
    }
}

void GPUTimer::BeginTag(const char* name, const void* owner, int level)
{
    if (!Records(level))
        return;
    ProfilerEntry* entry;
    if (!m_freeEntries.empty()) {
        entry = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        entry = new ProfilerEntry();
        m_allEntries.push_back(entry);
    }
    entry->name = name;
    entry->owner = owner;
    entry->m_startTimeStamp = AcquireQuery();
    if (entry->m_startTimeStamp)
        entry->m_startTimeStamp->Issue();
    entry->gpuDuration = entry->gpuStart = entry->gpuEnd = 0.0;
    entry->m_endTimeStamp = nullptr;
    entry->resolved = false;
    entry->parent = m_openEntries.empty() ? nullptr : m_openEntries.back();
    m_cpuTimer.Tick();
    entry->cpuStart = m_cpuTimer.GetElapsedSeconds();
    entry->cpuEnd = 0.0;
    entry->tagNames.assign(m_tagNames.begin(), m_tagNames.end());
    m_openEntries.push_back(entry);
}

void GPUTimer::EndTag(const char* file, int line, const char* name, int level)
{
    if (!Records(level))
        return;
    if (m_openEntries.empty())
        VM_WARNING << "Error : profiler stack underflow";
    const bool found = std::any_of(m_openEntries.begin(), m_openEntries.end(),
                                   [name](const ProfilerEntry* e) { return SameName(e->name, name); });
    if (!found)
        VM_WARNING << "Error : profiler entry mismatch";
    if (m_openEntries.empty())
        return;

    // The innermost bracket closes, whatever its name.
    ProfilerEntry* entry = m_openEntries.back();
    m_cpuTimer.Tick();
    entry->cpuEnd = m_cpuTimer.GetElapsedSeconds();
    entry->m_endTimeStamp = AcquireQuery();
    if (entry->m_endTimeStamp)
        entry->m_endTimeStamp->Issue();
    if (m_hangCheckEnabled && !Resolve(*entry))
        VM_WARNING << "Potential GPU hang detected in " << (name ? name : "") << ", " << (file ? file : "") << ": "
                   << line;
    m_currentFrame->entries.push_back(entry);
    m_openEntries.pop_back();
}

bool GPUTimer::Resolve(ProfilerEntry& entry)
{
    if (!entry.m_startTimeStamp)
        VM_ASSERT_FAILED("m_startTimeStamp");
    if (!entry.m_endTimeStamp)
        VM_ASSERT_FAILED("m_endTimeStamp");
    bool delivered = false;
    if (entry.m_startTimeStamp && entry.m_endTimeStamp) {
        const bool start = entry.m_startTimeStamp->Sync();
        const bool end = entry.m_endTimeStamp->Sync();
        delivered = start && end;
        const uint64_t startTicks = entry.m_startTimeStamp->GetTimeStamp();
        const uint64_t endTicks = entry.m_endTimeStamp->GetTimeStamp();
        const uint64_t startFrequency = entry.m_startTimeStamp->GetFrequency();
        entry.gpuStart = Seconds(startTicks, startFrequency) - m_frameReferenceTime;
        entry.gpuEnd = Seconds(endTicks, entry.m_endTimeStamp->GetFrequency()) - m_frameReferenceTime;
        entry.gpuDuration = Seconds(endTicks - startTicks, startFrequency);
    }
    FreeQuery(entry.m_startTimeStamp);
    FreeQuery(entry.m_endTimeStamp);
    entry.resolved = true;
    return delivered;
}

void GPUTimer::EndFrame()
{
    if (!m_currentFrame)
        return;
    if (m_profilingEnabled)
        EndTag(__FILE__, __LINE__, "Frame Begin", 0);
    m_capture.Clear();

    std::vector<ProfilerEntry*>& entries = m_currentFrame->entries;
    if (m_frameCount >= kFrameSlots && m_profilingEnabled && !entries.empty()) {
        m_capture.frameNumber = static_cast<int32_t>(m_currentFrame->frameNumber);
        for (ProfilerEntry* entry : entries) {
            if (!entry->resolved)
                Resolve(*entry);
            std::vector<std::string> tags;
            tags.reserve(entry->tagNames.size());
            for (const std::string* tag : entry->tagNames)
                tags.push_back(*tag);
            m_capture.AddSample(entry->name ? entry->name : "", entry->gpuStart * 1000.0, entry->gpuDuration * 1000.0,
                                entry->cpuStart * 1000.0, (entry->cpuEnd - entry->cpuStart) * 1000.0, entry->owner,
                                tags);
        }
        for (uint32_t i = 0; i < entries.size(); ++i) {
            if (!entries[i]->parent)
                continue;
            const auto it = std::find(entries.begin(), entries.end(), entries[i]->parent);
            if (it != entries.end())
                m_capture.samples[i].parent = static_cast<int32_t>(it - entries.begin());
        }
    }

    for (ProfilerEntry* entry : entries) {
        // Queries of entries that were never resolved go back to the pool with them.
        FreeQuery(entry->m_startTimeStamp);
        FreeQuery(entry->m_endTimeStamp);
        entry->resolved = false;
        m_freeEntries.push_back(entry);
    }
    entries.clear();
    ++m_frameCount;
    m_currentFrame = nullptr;

    for (std::string* name : m_tagNames)
        PoolTagName(name);
    m_tagNames.clear();
}

void GPUTimer::PoolTagName(std::string* name)
{
    if (std::find(m_tagNamePool.begin(), m_tagNamePool.end(), name) == m_tagNamePool.end())
        m_tagNamePool.push_back(name);
}

void GPUTimer::PushTagName(const char* name)
{
    if (!m_profilingEnabled)
        return;
    const std::string_view wanted(name ? name : "");
    const auto it = std::find_if(m_tagNamePool.begin(), m_tagNamePool.end(),
                                 [wanted](const std::string* s) { return *s == wanted; });
    std::string* entry;
    if (it != m_tagNamePool.end()) {
        entry = *it;
        m_tagNamePool.erase(it);
    } else {
        entry = new std::string(wanted);
    }
    m_tagNames.push_back(entry);
}

void GPUTimer::PopTagName(const char* name)
{
    if (!m_profilingEnabled)
        return;
    if (m_tagNames.empty()) {
        VM_WARNING << "Error: Tag stack underflow";
        return;
    }
    std::string* top = m_tagNames.back();
    if (*top != std::string_view(name ? name : ""))
        VM_WARNING << "Error: Tag stack pop name mismatch";
    PoolTagName(top);
    m_tagNames.pop_back();
}

} // namespace Vellamorph::D3D11
