#pragma once
// Turns counts that live on the GPU into the arguments of indirect draws and dispatches
// without reading them back: a one-thread compute pass reads a count (an element of a
// structured buffer, a word of a raw buffer, or a UAV's hidden counter copied into a raw
// buffer), clamps it, scales or divides it and writes a whole argument record, or a derived
// count. Generated group counts never exceed the API's 65535 per dimension. Every instance
// shares one compiled effect, made by the first and freed with the last. Main thread only.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <initializer_list>

namespace Vellamorph::Platform {
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class DrawIndirectArgumentBuffer;
class RawBuffer;
class Shader;
class StructuredBuffer;

class GenerateDrawCall : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    GenerateDrawCall();
    ~GenerateDrawCall() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // The shared effect (null only while none could be made).
    Shader* GetShader() const { return m_shader; }
    // Whether an effect is shared now (from the first instance to the last).
    static bool HasSharedEffect();

    void GenerateDispatch(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer, uint32_t elementIndex,
                          uint32_t elementsPerGroup, uint32_t maxElements);
    void GenerateDispatch2(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                           StructuredBuffer* countBuffer2);
    void GenerateDispatch2Literal(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                  uint32_t countValue, uint32_t elementsPerGroup);
    void GenerateDispatchRaw(DrawIndirectArgumentBuffer* args, RawBuffer* countBuffer, uint32_t elementsPerGroup,
                             uint32_t maxElements);
    void GenerateDispatchMultiDimensional(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                          uint32_t elementsPerGroup, uint32_t limit);
    void MultiplyCount(StructuredBuffer* target, StructuredBuffer* countBuffer, StructuredBuffer* countBuffer2);
    void MultiplyCountLiteral(StructuredBuffer* target, StructuredBuffer* countBuffer, uint32_t countValue,
                              uint32_t maxElements);
    void GenerateDraw(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer, uint32_t elementIndex,
                      uint32_t elementsPerGroup, uint32_t maxElements);
    void GenerateDrawIndexed(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer, uint32_t elementIndex,
                             uint32_t elementsPerGroup, uint32_t maxElements);
    void GenerateDrawRaw(DrawIndirectArgumentBuffer* args, RawBuffer* countBuffer, uint32_t elementsPerGroup);
    void GenerateDrawInstanced(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                               uint32_t vertexCountPerInstance);
    void GenerateDrawIndexedInstanced(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                      uint32_t indexCountPerInstance);
    void GenerateDrawInstancedIndexCountBuffer(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                               StructuredBuffer* indexCountBuffer, uint32_t indexCountElementIndex);
    void GenerateDrawIndexedInstancedIndexCountBuffer(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                                      StructuredBuffer* indexCountBuffer);
    void GenerateDrawFromCounterBuffer(DrawIndirectArgumentBuffer* args, StructuredBuffer* counterSource,
                                       uint32_t elementsPerGroup);
    void GenerateDispatchFromCounterBuffer(DrawIndirectArgumentBuffer* args, StructuredBuffer* counterSource,
                                           uint32_t elementsPerGroup, uint32_t maxElements);
    // Writes 1, 0, 0, 0 into the target's first four words (the dummy dispatch after a draw).
    void DummyDispatch(StructuredBuffer* target);

    // One value set on the shared effect before a run: by upper-case name, skipped when the
    // effect lacks it.
    struct Setting {
        enum class Kind { Structured, Raw, UInt, View } kind;
        const char* name;
        StructuredBuffer* structured = nullptr;
        RawBuffer* raw = nullptr;
        uint32_t value = 0;
        Platform::UnorderedAccessView* view = nullptr;
    };

private:
    // Sets the values in order, then runs every pass of the technique as one one-thread group.
    void Run(const char* technique, std::initializer_list<Setting> settings);
    // A pooled 16-byte raw buffer holding the source's hidden counter in its first word (null
    // when the cache gives none); the caller unlocks it.
    static RawBuffer* LockCounterCopy(const char* tag, StructuredBuffer* counterSource);
    static void UnlockCounterCopy(RawBuffer* buffer);

    Shader* m_shader = nullptr;  // the shared effect, one reference
};

} // namespace Vellamorph::D3D11
