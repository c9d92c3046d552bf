#pragma once
// Overlaps the two serial halves of reading an encrypted entry: a worker thread reads and
// decrypts the raw bytes chunk by chunk while the caller inflates the chunk before. Chunks
// come out in order; a chunk stays valid until the next call to Next. Lives for one
// extraction; the worker is stopped and joined when the pipeline is destroyed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Vellamorph::Core {

class ZipChunkPipeline {
public:
    // Fills data with the next size bytes of the stream; false stops the pipeline.
    using Fill = std::function<bool(uint8_t* data, size_t size)>;

    ZipChunkPipeline(uint64_t total, size_t chunkSize, Fill fill);
    ~ZipChunkPipeline();
    ZipChunkPipeline(const ZipChunkPipeline&) = delete;
    ZipChunkPipeline& operator=(const ZipChunkPipeline&) = delete;

    // The next chunk; false at the end of the stream or after a failed fill.
    bool Next(const uint8_t*& data, size_t& size);

private:
    static constexpr size_t kSlots = 4;
    void Run();

    const uint64_t m_total;
    const size_t m_chunkSize;
    const uint64_t m_chunkCount;
    Fill m_fill;
    std::vector<uint8_t> m_buffers[kSlots];
    size_t m_sizes[kSlots] = {};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_ready = 0;     // chunks filled
    uint64_t m_released = 0;  // chunks the consumer is done with
    uint64_t m_taken = 0;     // chunks handed to the consumer
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace Vellamorph::Core
