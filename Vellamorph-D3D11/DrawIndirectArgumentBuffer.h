#pragma once
// The arguments of one GPU-driven call (instanced draw, indexed instanced draw or dispatch),
// written on the GPU (argument generation, a caller's compute shader, or a UAV's hidden
// counter copied into the first word) and read by the indirect call, so GPU-computed sizes
// never come back to the CPU. Every indirect draw is followed by a one-thread dummy dispatch.
// Created once; listener of the render device; no CPU access. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::Platform {
class Buffer;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class GenerateDrawCall;
class RawBuffer;
class StructuredBuffer;

enum class IndirectArgumentKind : int32_t { DrawInstanced = 0, DrawIndexedInstanced = 1, Dispatch = 2 };

class DrawIndirectArgumentBuffer : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    // The multi-record form: 1024 records of 16 bytes.
    static constexpr uint32_t kMultiRecords = 1024;

    DrawIndirectArgumentBuffer();
    ~DrawIndirectArgumentBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // 32-bit words of a kind's record.
    static uint32_t GetWordCount(IndirectArgumentKind kind);

    // initialRecord: the kind's word count of words, or null for the default record.
    bool Create(IndirectArgumentKind kind, const uint32_t* initialRecord);
    bool CreateDispatchMulti(IndirectArgumentKind kind);
    // With a counter source its hidden counter becomes word 0; without, the structured twin's
    // words become the arguments.
    bool UpdateCountBuffer(StructuredBuffer* counterSource);
    // The indirect calls read the record at argumentOffset; a draw is followed by DummyDispatch.
    bool DrawInstances();
    bool DrawIndexedInstances();
    bool Dispatch();
    // A one-thread dispatch into a pooled scratch buffer.
    void DummyDispatch();

    Platform::Buffer* GetBuffer() const { return m_argumentBuffer; }
    Platform::UnorderedAccessView* GetUAV() const { return m_argumentUAV; }
    StructuredBuffer* GetStructuredBuffer() const { return m_argumentStructuredBuffer; }
    RawBuffer* GetCountBuffer() const { return m_countBuffer; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }
    IndirectArgumentKind GetKind() const { return m_kind; }
    // Byte offset of the record the indirect call reads (record index x 16 in a multi buffer).
    uint32_t argumentOffset = 0;

private:
    Platform::Buffer* m_argumentBuffer = nullptr;
    Platform::UnorderedAccessView* m_argumentUAV = nullptr;
    StructuredBuffer* m_argumentStructuredBuffer = nullptr;
    RawBuffer* m_countBuffer = nullptr;
    Platform::BufferDesc m_desc;
    IndirectArgumentKind m_kind = IndirectArgumentKind::DrawInstanced;
    GenerateDrawCall* m_dummyDispatch = nullptr;  // made by the first indirect draw
};

} // namespace Vellamorph::D3D11
