#include "Vellamorph-D3D11/EmbeddedEffects.h"

namespace Vellamorph::D3D11 {

namespace {

constexpr char kGenerateDrawCallEffect[] = R"HLSL(// Turns GPU counts into indirect argument records with one thread. Unsigned arithmetic wraps;
// group counts are capped at the 65535 thread groups per dimension a dispatch may have.
RWBuffer<uint> RWDispatchBuffer : RWDISPATCHBUFFER;
RWStructuredBuffer<uint> RWDataCountBuffer : RWDATACOUNTBUFFER;
StructuredBuffer<uint> CountBuffer : COUNTBUFFER;
StructuredBuffer<uint> CountBuffer2 : COUNTBUFFER2;
ByteAddressBuffer RawCountBuffer : RAWCOUNTBUFFER;
StructuredBuffer<uint> IndexCountBuffer : INDEXCOUNTBUFFER;
uint CountBufferElemIndex : COUNTBUFFERELEMINDEX;
uint ElementsPerGroup : ELEMENTSPERGROUP;
uint MaxElements : MAXELEMENTS;
uint NumIndices : NUMINDICES;
uint CountValue : COUNTVALUE;
uint IndexCountBufferElemIndex : INDEXCOUNTBUFFERELEMINDEX;

static const uint MaxGroupsPerDimension = 65535;

uint ClampedCount() { return min(CountBuffer[CountBufferElemIndex], MaxElements); }
uint ClampedRawCount() { return min(RawCountBuffer.Load(CountBufferElemIndex), MaxElements); }

uint Groups(uint n)
{
    if (ElementsPerGroup == 0)
        return 0;
    uint q = n / ElementsPerGroup;
    if (q * ElementsPerGroup < n)
        q += 1;
    return q;
}

void WriteDispatch(uint n)
{
    RWDispatchBuffer[0] = min(Groups(n), MaxGroupsPerDimension);
    RWDispatchBuffer[1] = 1;
    RWDispatchBuffer[2] = 1;
}

void WriteDraw(uint vertices, uint instances)
{
    RWDispatchBuffer[0] = vertices;
    RWDispatchBuffer[1] = instances;
    RWDispatchBuffer[2] = 0;
    RWDispatchBuffer[3] = 0;
}

void WriteDrawIndexed(uint indices, uint instances)
{
    WriteDraw(indices, instances);
    RWDispatchBuffer[4] = 0;
}

[numthreads(1, 1, 1)] void CS_GenerateDispatch() { WriteDispatch(ClampedCount()); }
[numthreads(1, 1, 1)] void CS_GenerateDispatch2() { WriteDispatch(min(CountBuffer[CountBufferElemIndex] * CountBuffer2[0], MaxElements)); }
[numthreads(1, 1, 1)] void CS_GenerateDispatch2Literal() { WriteDispatch(min(CountBuffer[CountBufferElemIndex] * CountValue, MaxElements)); }
[numthreads(1, 1, 1)] void CS_GenerateDispatchRaw() { WriteDispatch(ClampedRawCount()); }

[numthreads(1, 1, 1)] void CS_GenerateDispatchMultiDimensional()
{
    uint c = CountBuffer[CountBufferElemIndex];
    uint e = ElementsPerGroup;
    uint m = MaxElements;
    uint g = e == 0 ? 0 : (c + e - 1) / e;
    uint g2 = m == 0 ? 0 : (g + m - 1) / m;
    uint g3 = m == 0 ? 0 : (g2 + m - 1) / m;
    uint limit = min(m, MaxGroupsPerDimension);
    RWDispatchBuffer[0] = min(g, limit);
    RWDispatchBuffer[1] = max(min(g2, limit), 1);
    RWDispatchBuffer[2] = max(min(g3, limit), 1);
}

[numthreads(1, 1, 1)] void CS_MultiplyCount() { RWDataCountBuffer[0] = min(CountBuffer[CountBufferElemIndex] * CountBuffer2[0], MaxElements); }
[numthreads(1, 1, 1)] void CS_MultiplyCountLiteral() { RWDataCountBuffer[0] = min(CountBuffer[CountBufferElemIndex] * CountValue, MaxElements); }

[numthreads(1, 1, 1)] void CS_GenerateDraw() { WriteDraw(ClampedCount() * ElementsPerGroup, 1); }
[numthreads(1, 1, 1)] void CS_GenerateDraw2() { WriteDraw(min(CountBuffer[CountBufferElemIndex] * CountBuffer2[0], MaxElements) * ElementsPerGroup, 1); }
[numthreads(1, 1, 1)] void CS_GenerateDrawRaw() { WriteDraw(ClampedRawCount() * ElementsPerGroup, 1); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexed() { WriteDrawIndexed(ClampedCount() * ElementsPerGroup, 1); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexedRaw() { WriteDrawIndexed(ClampedRawCount() * ElementsPerGroup, 1); }
[numthreads(1, 1, 1)] void CS_GenerateDrawInstanced() { WriteDraw(NumIndices, ClampedCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawInstancedRaw() { WriteDraw(NumIndices, ClampedRawCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexedInstanced() { WriteDrawIndexed(NumIndices, ClampedCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexedInstancedRaw() { WriteDrawIndexed(NumIndices, ClampedRawCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawInstancedIndexCountBuffer() { WriteDraw(IndexCountBuffer[IndexCountBufferElemIndex], ClampedCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexedInstancedIndexCountBuffer() { WriteDrawIndexed(IndexCountBuffer[0], ClampedCount() * ElementsPerGroup); }
[numthreads(1, 1, 1)] void CS_GenerateDrawIndexedInstancedRawIndexCountBuffer() { WriteDrawIndexed(IndexCountBuffer[0], ClampedRawCount() * ElementsPerGroup); }

[numthreads(1, 1, 1)] void CS_DummyDispatch()
{
    RWDataCountBuffer[0] = 1;
    RWDataCountBuffer[1] = 0;
    RWDataCountBuffer[2] = 0;
    RWDataCountBuffer[3] = 0;
}

technique11 GenerateDispatch { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDispatch())); } }
technique11 GenerateDispatch2 { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDispatch2())); } }
technique11 GenerateDispatch2Literal { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDispatch2Literal())); } }
technique11 GenerateDispatchRaw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDispatchRaw())); } }
technique11 GenerateDispatchMultiDimensional { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDispatchMultiDimensional())); } }
technique11 MultiplyCount { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_MultiplyCount())); } }
technique11 MultiplyCountLiteral { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_MultiplyCountLiteral())); } }
technique11 GenerateDraw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDraw())); } }
technique11 GenerateDraw2 { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDraw2())); } }
technique11 GenerateDrawRaw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawRaw())); } }
technique11 GenerateDrawIndexed { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexed())); } }
technique11 GenerateDrawIndexedRaw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexedRaw())); } }
technique11 GenerateDrawInstanced { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawInstanced())); } }
technique11 GenerateDrawInstancedRaw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawInstancedRaw())); } }
technique11 GenerateDrawIndexedInstanced { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexedInstanced())); } }
technique11 GenerateDrawIndexedInstancedRaw { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexedInstancedRaw())); } }
technique11 GenerateDrawInstancedIndexCountBuffer { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawInstancedIndexCountBuffer())); } }
technique11 GenerateDrawIndexedInstancedIndexCountBuffer { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexedInstancedIndexCountBuffer())); } }
technique11 GenerateDrawIndexedInstancedRawIndexCountBuffer { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateDrawIndexedInstancedRawIndexCountBuffer())); } }
technique11 DummyDispatch { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_DummyDispatch())); } }
)HLSL";

constexpr char kGenerateMipsEffect[] = R"HLSL(// A 2 x 2 box filter: each destination texel averages the four source texels at its scaled
// position within the valid source region.
Texture2D<float4> SrcTexture : SRCTEXTURE;
RWTexture2D<float4> RWDstTexture : RWDSTTEXTURE;
uint2 DstSize : DSTSIZE;
float2 SrcSize : SRCSIZE;

[numthreads(8, 8, 1)]
void CS_GenerateMipBoxFilter(uint3 id : SV_DispatchThreadID)
{
    uint2 p = id.xy;
    if (p.x >= DstSize.x || p.y >= DstSize.y)
        return;
    uint2 q = uint2(float2(p) * float2(1.0 / DstSize.x, 1.0 / DstSize.y) * SrcSize);
    float4 sum = SrcTexture.Load(int3(q, 0)) + SrcTexture.Load(int3(q + uint2(1, 0), 0)) +
                 SrcTexture.Load(int3(q + uint2(0, 1), 0)) + SrcTexture.Load(int3(q + uint2(1, 1), 0));
    RWDstTexture[p] = sum * 0.25;
}

technique11 GenerateMipBoxFilter
{
    pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_GenerateMipBoxFilter())); }
}
)HLSL";

} // namespace

const char* GetGenerateDrawCallEffectSource() { return kGenerateDrawCallEffect; }
uint32_t GetGenerateDrawCallEffectLength() { return sizeof(kGenerateDrawCallEffect); }
const char* GetGenerateMipsEffectSource() { return kGenerateMipsEffect; }
uint32_t GetGenerateMipsEffectLength() { return sizeof(kGenerateMipsEffect); }

} // namespace Vellamorph::D3D11
