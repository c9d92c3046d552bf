#pragma once
// The GPU profiler: GPU steps bracket their work with BeginTag and EndTag; while profiling is
// on each bracket records GPU timestamps at its start and end, CPU times, its parent bracket
// and the tag-name context, and each frame's brackets become a profiler capture. The hang
// check waits for every bracket at its end and reports one whose GPU work does not finish.
// Entries, queries and tag names are pooled. One instance (the render device's); main
// thread only.
#include "Vellamorph-Core/Core/Renderer/ProfilerCapture.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::D3D11 {

class TimeStampQuery;

struct ProfilerEntry {
    ProfilerEntry* parent = nullptr;
    TimeStampQuery* m_startTimeStamp = nullptr;  // borrowed from the timer's pool
    TimeStampQuery* m_endTimeStamp = nullptr;
    double cpuStart = 0.0;
    double cpuEnd = 0.0;
    double gpuDuration = 0.0;
    double gpuStart = 0.0;
    double gpuEnd = 0.0;
    const void* owner = nullptr;
    const char* name = nullptr;  // the caller's literal, not copied
    std::vector<const std::string*> tagNames;
    bool resolved = false;
};

struct ProfilerFrame {
    std::vector<ProfilerEntry*> entries;  // in the order their brackets ended
    uint32_t frameNumber = 0;
};

class GPUTimer {
public:
    static constexpr uint32_t kFrameSlots = 8;

    GPUTimer();
    ~GPUTimer();
    GPUTimer(const GPUTimer&) = delete;
    GPUTimer& operator=(const GPUTimer&) = delete;

    static GPUTimer* GetInstance() { return m_instance; }

    void BeginFrame();
    void EndFrame();
    void BeginTag(const char* name, const void* owner, int level);
    // file and line are the caller's position, named by the hang message.
    void EndTag(const char* file, int line, const char* name, int level);
    void PushTagName(const char* name);
    void PopTagName(const char* name);
    TimeStampQuery* AcquireQuery();

    void SetProfilingEnabled(bool enabled) { m_profilingEnabled = enabled; }
    bool IsProfilingEnabled() const { return m_profilingEnabled; }
    void SetHangCheckEnabled(bool enabled) { m_hangCheckEnabled = enabled; }
    bool IsHangCheckEnabled() const { return m_hangCheckEnabled; }
    const Core::ProfilerCapture& GetCapture() const { return m_capture; }

    // State the tests look at.
    uint32_t GetOpenEntryCount() const { return static_cast<uint32_t>(m_openEntries.size()); }
    const ProfilerEntry* GetOpenEntry(uint32_t index) const { return m_openEntries[index]; }
    const std::vector<std::string*>& GetTagNameStack() const { return m_tagNames; }
    const std::vector<std::string*>& GetTagNamePool() const { return m_tagNamePool; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    bool IsFrameOpen() const { return m_currentFrame != nullptr; }

private:
    bool Records(int level) const;
    bool Resolve(ProfilerEntry& entry);
    void FreeQuery(TimeStampQuery*& query);
    void PoolTagName(std::string* name);

    std::vector<ProfilerEntry*> m_openEntries;
    std::vector<std::string*> m_tagNames;
    std::vector<std::string*> m_tagNamePool;
    std::vector<ProfilerEntry*> m_allEntries;
    std::vector<ProfilerEntry*> m_freeEntries;
    std::vector<TimeStampQuery*> m_allQueries;
    std::vector<TimeStampQuery*> m_freeQueries;
    ProfilerFrame* m_currentFrame = nullptr;
    ProfilerFrame m_frames[kFrameSlots];
    uint32_t m_nextFrame = 0;
    uint32_t m_frameCount = 0;
    int32_t m_profilingLevel = 1;
    Core::ProfilerCapture m_capture;
    Core::PerfTimer m_cpuTimer;
    TimeStampQuery* m_frameReferenceQuery = nullptr;
    double m_frameReferenceTime = 0.0;
    bool m_profilingEnabled = false;
    bool m_hangCheckEnabled = false;

    static GPUTimer* m_instance;
};

} // namespace Vellamorph::D3D11
