// Temporary bodies while the layer is being written: every call logs "not implemented".
#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Query.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

#define VM_GPU_TODO(name) VM_WARNING << name << ": not implemented"

const char* ResultName(Result) { return "Unknown"; }
Result Factory::Create(bool, Factory**) { VM_GPU_TODO("Factory::Create"); return Result::NotImplemented; }
Result Factory::EnumAdapters(uint32_t, Adapter**) { return Result::NotFound; }
Result Factory::EnumWarpAdapter(Adapter**) { return Result::NotFound; }
void Factory::SetAdapterOverrides(std::vector<AdapterOverride>) {}
Factory::~Factory() {}
Result Adapter::ProbeFeatureLevel(uint32_t*) const { return Result::NotImplemented; }
Result Adapter::EnumOutputs(uint32_t) const { return Result::NotFound; }
Result Adapter::QueryVideoMemoryInfo(uint32_t, MemorySegmentGroup, VideoMemoryInfo*) const { return Result::NotImplemented; }
Adapter::~Adapter() {}
Result Device::Create(Adapter*, uint32_t, const uint32_t*, uint32_t, Device**, uint32_t*) { VM_GPU_TODO("Device::Create"); return Result::NotImplemented; }
Result Device::CreateBuffer(const BufferDesc&, const SubresourceData*, Buffer**) { return Result::NotImplemented; }
Result Device::CreateTexture2D(const Texture2DDesc&, const SubresourceData*, Texture**) { return Result::NotImplemented; }
Result Device::CreateTexture3D(const Texture3DDesc&, const SubresourceData*, Texture**) { return Result::NotImplemented; }
Result Device::CreateShaderResourceView(Resource*, const ShaderResourceViewDesc*, ShaderResourceView**) { return Result::NotImplemented; }
Result Device::CreateRenderTargetView(Resource*, const RenderTargetViewDesc*, RenderTargetView**) { return Result::NotImplemented; }
Result Device::CreateDepthStencilView(Resource*, const DepthStencilViewDesc*, DepthStencilView**) { return Result::NotImplemented; }
Result Device::CreateUnorderedAccessView(Resource*, const UnorderedAccessViewDesc*, UnorderedAccessView**) { return Result::NotImplemented; }
Result Device::CreateQuery(const QueryDesc&, Query**) { return Result::NotImplemented; }
Result Device::CheckFormatSupport(uint32_t, uint32_t*) const { return Result::NotImplemented; }
Result Device::CheckMultisampleQualityLevels(uint32_t, uint32_t, uint32_t*) const { return Result::NotImplemented; }
uint32_t Device::ClampSampleCount(uint32_t) const { return 1; }
void Device::InjectDeviceLoss(Result r) { m_removedReason = r; }
void Device::SetRemoved(Result r) { m_removedReason = r; }
void Device::SetStorageBufferLimit(uint64_t b) { m_storageBufferLimit = b; }
Device::~Device() {}
uint32_t Query::GetDataSize() const { return 0; }
ImmediateContext::ImmediateContext(Device* d) : m_device(d), m_upload(d) {}
ImmediateContext::~ImmediateContext() {}
UploadHeap::~UploadHeap() {}
void ImmediateContext::CopyResource(Resource*, Resource*) { VM_GPU_TODO("ImmediateContext::CopyResource"); }
void ImmediateContext::CopySubresourceRegion(Resource*, uint32_t, uint32_t, uint32_t, uint32_t, Resource*, uint32_t, const Box*) {}
void ImmediateContext::UpdateSubresource(Resource*, uint32_t, const Box*, const void*, uint32_t, uint32_t) {}
void ImmediateContext::CopyStructureCount(Buffer*, uint32_t, UnorderedAccessView*) {}
void ImmediateContext::ResolveSubresource(Resource*, uint32_t, Resource*, uint32_t, uint32_t) {}
void ImmediateContext::ClearRenderTargetView(RenderTargetView*, const float*) {}
void ImmediateContext::ClearDepthStencilView(DepthStencilView*, uint32_t, float, uint8_t) {}
void ImmediateContext::ClearUnorderedAccessViewUint(UnorderedAccessView*, const uint32_t*) {}
void ImmediateContext::ClearUnorderedAccessViewFloat(UnorderedAccessView*, const float*) {}
Result ImmediateContext::Map(Resource*, uint32_t, MapType, uint32_t, MappedSubresource*) { return Result::NotImplemented; }
void ImmediateContext::Unmap(Resource*, uint32_t) {}
void ImmediateContext::CSSetUnorderedAccessViews(uint32_t, uint32_t, UnorderedAccessView* const*, const uint32_t*) {}
UnorderedAccessView* ImmediateContext::CSGetUnorderedAccessView(uint32_t) const { return nullptr; }
void ImmediateContext::ClearState() {}
void ImmediateContext::Begin(Query*) {}
void ImmediateContext::End(Query*) {}
Result ImmediateContext::GetData(Query*, void*, uint32_t, uint32_t) { return Result::NotImplemented; }
void ImmediateContext::Flush() {}
bool ImmediateContext::WaitIdle() { return false; }
Texture2DDesc Texture::GetDesc2D() const { return {}; }
Texture3DDesc Texture::GetDesc3D() const { return {}; }
uint32_t Texture::MipWidth(uint32_t) const { return 1; }
uint32_t Texture::MipHeight(uint32_t) const { return 1; }
uint32_t Texture::MipDepth(uint32_t) const { return 1; }
Texture* View::GetTexture() const { return nullptr; }
Buffer* View::GetBuffer() const { return nullptr; }

} // namespace Vellamorph::Platform
