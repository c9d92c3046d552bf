#pragma once
// Descriptions, results and flags of the GPU layer: Direct3D 11 meanings under our own names,
// with the numbers the engine passes (DXGI format numbers, D3D usage, bind, CPU-access, map
// and query numbers), so callers can hand the values through unchanged. Descriptions are
// validated and normalised once, by the object created from them; GetDesc returns the
// normalised form.
#include <cstdint>
#include <string>

namespace Vellamorph::Platform {

// Outcome of a layer call. The numbers are the HRESULTs the engine logs, so a message that
// prints "hr=" with a signed decimal shows the familiar value.
enum class Result : int32_t {
    Ok = 0,
    False = 1,                                   // query data not ready yet
    NotImplemented = int32_t(0x80004001u),
    Fail = int32_t(0x80004005u),
    OutOfMemory = int32_t(0x8007000Eu),
    InvalidArg = int32_t(0x80070057u),
    InvalidCall = int32_t(0x887A0001u),
    NotFound = int32_t(0x887A0002u),             // enumeration past the end
    DeviceRemoved = int32_t(0x887A0005u),
    DeviceHung = int32_t(0x887A0006u),
    DeviceReset = int32_t(0x887A0007u),
    WasStillDrawing = int32_t(0x887A000Au),      // Map with DoNotWait while the GPU uses it
    Unsupported = int32_t(0x887A0004u),
    DriverInternalError = int32_t(0x887A0020u),
};
inline bool Succeeded(Result r) { return int32_t(r) >= 0; }
inline bool Failed(Result r) { return int32_t(r) < 0; }
inline int32_t ToHResult(Result r) { return int32_t(r); }
// "Ok", "DeviceRemoved", ... for log lines of the layer itself.
const char* ResultName(Result r);

// Feature levels as D3D numbers them (0xB000 is 11_0).
namespace FeatureLevel {
constexpr uint32_t Level_9_1 = 0x9100;
constexpr uint32_t Level_10_0 = 0xA000;
constexpr uint32_t Level_10_1 = 0xA100;
constexpr uint32_t Level_11_0 = 0xB000;
constexpr uint32_t Level_11_1 = 0xB100;
} // namespace FeatureLevel

enum class Usage : uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

namespace BindFlag {
constexpr uint32_t VertexBuffer = 0x1;
constexpr uint32_t IndexBuffer = 0x2;
constexpr uint32_t ConstantBuffer = 0x4;
constexpr uint32_t ShaderResource = 0x8;
constexpr uint32_t StreamOutput = 0x10;
constexpr uint32_t RenderTarget = 0x20;
constexpr uint32_t DepthStencil = 0x40;
constexpr uint32_t UnorderedAccess = 0x80;
} // namespace BindFlag

namespace CpuAccess {
constexpr uint32_t Write = 0x10000;
constexpr uint32_t Read = 0x20000;
} // namespace CpuAccess

namespace ResourceMisc {
constexpr uint32_t GenerateMips = 0x1;
constexpr uint32_t TextureCube = 0x4;
constexpr uint32_t DrawIndirectArgs = 0x10;
constexpr uint32_t BufferAllowRawViews = 0x20;
constexpr uint32_t BufferStructured = 0x40;
} // namespace ResourceMisc

enum class MapType : uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4, WriteNoOverwrite = 5 };
namespace MapFlag {
constexpr uint32_t DoNotWait = 0x100000;
} // namespace MapFlag

namespace ClearFlag {
constexpr uint32_t Depth = 0x1;
constexpr uint32_t Stencil = 0x2;
} // namespace ClearFlag

// Format capabilities (CheckFormatSupport), D3D's bit values.
namespace FormatSupport {
constexpr uint32_t Buffer = 0x1;
constexpr uint32_t VertexBuffer = 0x2;
constexpr uint32_t IndexBuffer = 0x4;
constexpr uint32_t Texture2D = 0x20;
constexpr uint32_t Texture3D = 0x40;
constexpr uint32_t TextureCube = 0x80;
constexpr uint32_t ShaderLoad = 0x100;
constexpr uint32_t ShaderSample = 0x200;
constexpr uint32_t ShaderSampleComparison = 0x400;
constexpr uint32_t Mip = 0x1000;
constexpr uint32_t RenderTarget = 0x4000;
constexpr uint32_t Blendable = 0x8000;
constexpr uint32_t DepthStencil = 0x10000;
constexpr uint32_t CpuLockable = 0x20000;
constexpr uint32_t MultisampleResolve = 0x40000;
constexpr uint32_t Display = 0x80000;
constexpr uint32_t MultisampleRenderTarget = 0x200000;
constexpr uint32_t MultisampleLoad = 0x400000;
constexpr uint32_t ShaderGather = 0x800000;
constexpr uint32_t TypedUnorderedAccessView = 0x2000000;
} // namespace FormatSupport

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
    uint32_t structureByteStride = 0;
};

// A 2D texture, array, cube (arraySize a multiple of 6 with ResourceMisc::TextureCube) or
// multisampled texture. mipLevels 0 means the full chain (normalised to the real count).
struct Texture2DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    uint32_t format = 0;        // DXGI format number
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture3DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 1;
    uint32_t format = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

// Initial data of one subresource: rows rowPitch bytes apart, slices (3D) slicePitch apart.
struct SubresourceData {
    const void* sysMem = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

struct MappedSubresource {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

// A region in texels (bytes for buffers); right, bottom and back are exclusive.
struct Box {
    uint32_t left = 0, top = 0, front = 0;
    uint32_t right = 0, bottom = 0, back = 0;
};

// Subresource index of a texture as D3D numbers it: mip + arraySlice * mipLevels.
inline uint32_t CalcSubresource(uint32_t mip, uint32_t arraySlice, uint32_t mipLevels)
{
    return mip + arraySlice * mipLevels;
}

// What a view sees of its resource. Unknown in a description means "the resource's natural
// dimension" and is normalised by the view.
enum class ViewDimension : uint32_t {
    Unknown = 0,
    Buffer,            // typed or structured buffer elements
    BufferEx,          // shader-resource view of a buffer that may be raw
    Texture2D,
    Texture2DArray,
    Texture2DMS,
    Texture2DMSArray,
    Texture3D,
    TextureCube,
    TextureCubeArray,
};

// Buffer view flags.
namespace BufferViewFlag {
constexpr uint32_t Raw = 0x1;       // byte-address view (format R32_TYPELESS)
constexpr uint32_t Append = 0x2;    // unordered access with an append/consume counter
constexpr uint32_t Counter = 0x4;   // unordered access with a hidden counter
} // namespace BufferViewFlag

namespace DepthViewFlag {
constexpr uint32_t ReadOnlyDepth = 0x1;
constexpr uint32_t ReadOnlyStencil = 0x2;
} // namespace DepthViewFlag

// Constant for "all remaining mips / slices".
constexpr uint32_t kAll = 0xFFFFFFFFu;

// Shader-resource view. format 0: the resource's own (for a typeless resource that is an
// error, as in D3D); structured buffers keep 0. Cube arrays: firstArraySlice is the first
// face, numCubes the cube count. Buffers: firstElement and numElements (elements of the view
// format, of the structure stride, or 4-byte words with Raw).
struct ShaderResourceViewDesc {
    uint32_t format = 0;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t mostDetailedMip = 0;
    uint32_t mipLevels = kAll;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = kAll;
    uint32_t numCubes = kAll;
    uint32_t firstElement = 0;
    uint32_t numElements = kAll;
    uint32_t flags = 0;  // BufferViewFlag::Raw
};

// Render-target view of one mip; for 3D textures firstArraySlice/arraySize are the W slices.
struct RenderTargetViewDesc {
    uint32_t format = 0;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = kAll;
};

struct DepthStencilViewDesc {
    uint32_t format = 0;   // a depth format (40, 45, 55, 20) or 0 for the one the texture implies
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t flags = 0;    // DepthViewFlag
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = kAll;
};

// Unordered-access view: typed (texture or typed buffer), structured (format 0, optional
// Append/Counter) or raw (format R32_TYPELESS with BufferViewFlag::Raw).
struct UnorderedAccessViewDesc {
    uint32_t format = 0;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;  // W slices for 3D textures
    uint32_t arraySize = kAll;
    uint32_t firstElement = 0;
    uint32_t numElements = kAll;
    uint32_t flags = 0;  // BufferViewFlag
};

// Query kinds, D3D's numbers.
enum class QueryType : uint32_t { Event = 0, Occlusion = 1, Timestamp = 2, TimestampDisjoint = 3 };
struct QueryDesc {
    QueryType type = QueryType::Event;
    uint32_t miscFlags = 0;
};
namespace GetDataFlag {
constexpr uint32_t DoNotFlush = 0x1;
} // namespace GetDataFlag
// Result of a TimestampDisjoint query (16 bytes, as the engine reads it).
struct TimestampDisjointData {
    uint64_t frequency = 0;  // timestamp ticks per second
    int32_t disjoint = 0;    // BOOL
    int32_t padding = 0;
};

namespace AdapterFlag {
constexpr uint32_t Software = 0x2;
} // namespace AdapterFlag

// What the setup dialog and the device log learn of an adapter.
struct AdapterDesc {
    std::u16string description;   // the device name the driver reports
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint64_t dedicatedVideoMemory = 0;
    uint64_t dedicatedSystemMemory = 0;
    uint64_t sharedSystemMemory = 0;
    uint32_t flags = 0;           // AdapterFlag
    std::string driverVersion;    // the driver's own version text (e.g. "Mesa 22.3.6 (LLVM 15.0.6)")
};

enum class MemorySegmentGroup : uint32_t { Local = 0, NonLocal = 1 };
struct VideoMemoryInfo {
    uint64_t budget = 0;
    uint64_t currentUsage = 0;
    uint64_t availableForReservation = 0;
    uint64_t currentReservation = 0;
};

// Device creation flags.
namespace CreateDeviceFlag {
constexpr uint32_t Debug = 0x2;  // enables the Vulkan validation layer when it is installed
} // namespace CreateDeviceFlag

} // namespace Vellamorph::Platform
