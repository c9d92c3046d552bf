#include "D3D11TestDevice.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/IndexBufferBinding.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/ConstantBuffer.h"
#include "Vellamorph-D3D11/IndexBuffer.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "Vellamorph-D3D11/VertexBuffer.h"
#include "tests/Support/LogCapture.h"

#include <cstdlib>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

using BufferTest = TestSupport::D3D11DeviceTest;

// Raw buffers

TEST_F(BufferTest, RawBufferRoundsAnUnalignedSizeUpToWords)
{
    auto* buffer = new RawBuffer();
    LogCapture log;
    ASSERT_TRUE(buffer->Create(18, true, false));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "RawBuffer.Create: Size not multiple of 4.");
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(buffer->GetSize(), 20u);
    EXPECT_EQ(buffer->GetDesc().byteWidth, 20u);
    EXPECT_EQ(buffer->GetMemoryUsage(), 20u);
    EXPECT_EQ(buffer->GetSRV()->GetDesc().numElements, 5u);
    EXPECT_EQ(buffer->GetUAV()->GetDesc().numElements, 5u);
    EXPECT_EQ(buffer->GetSRV()->GetDesc().flags, Platform::BufferViewFlag::Raw);
    buffer->Release();
}

TEST_F(BufferTest, RawBufferOfWholeWordsLogsNothing)
{
    auto* buffer = new RawBuffer();
    LogCapture log;
    ASSERT_TRUE(buffer->Create(16, false, false));
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(buffer->GetSRV()->GetDesc().numElements, 4u);
    EXPECT_EQ(buffer->GetUAV(), nullptr);
    buffer->Release();
}

TEST_F(BufferTest, RawBufferOfZeroBytesIsRefused)
{
    auto* buffer = new RawBuffer();
    LogCapture log;
    EXPECT_FALSE(buffer->Create(0, false, false));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "RawBuffer.Create: unable to create RawBuffer");
    buffer->Release();
}

TEST_F(BufferTest, RawBufferWithASizeThatRoundsPast32BitsIsRefused)
{
    auto* buffer = new RawBuffer();
    LogCapture log;
    EXPECT_FALSE(buffer->Create(0xFFFFFFFFu, false, false));
    EXPECT_TRUE(log.Contains("RawBuffer.Create: unable to create RawBuffer"));
    buffer->Release();
}

TEST_F(BufferTest, DefaultRawBufferCannotBeLockedForWriting)
{
    auto* buffer = new RawBuffer();
    ASSERT_TRUE(buffer->Create(16, false, false));
    LogCapture log;
    EXPECT_EQ(buffer->Lock(), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "RawBuffer.Lock: unable to lock RawBuffer");
    buffer->Release();
}

TEST_F(BufferTest, DynamicRawBufferIsLockedAndReadBackThroughTheDebugCopy)
{
    auto* buffer = new RawBuffer();
    ASSERT_TRUE(buffer->Create(16, false, true));
    auto* words = static_cast<uint32_t*>(buffer->Lock());
    ASSERT_NE(words, nullptr);
    for (uint32_t i = 0; i < 4; ++i)
        words[i] = 100 + i;
    buffer->Unlock();
    LogCapture log;
    const uint32_t* read = buffer->LockDebugBuffer();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0], 100u);
    EXPECT_EQ(read[3], 103u);
    buffer->UnlockDebugBuffer();
    StructuredBuffer* copy = buffer->GetDebugCopy();
    ASSERT_NE(buffer->LockDebugBuffer(), nullptr);
    buffer->UnlockDebugBuffer();
    EXPECT_EQ(buffer->GetDebugCopy(), copy);
    EXPECT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "RawBuffer: LockDebugBuffer");
    buffer->Release();
}

TEST_F(BufferTest, RawBufferClearZeroesThroughTheView)
{
    auto* buffer = new RawBuffer();
    ASSERT_TRUE(buffer->Create(8, true, false));
    buffer->Clear();
    EXPECT_EQ(ReadWords(buffer->GetBuffer()), (std::vector<uint32_t>{0, 0}));
    buffer->Release();
}

// Constant buffers

struct ConstantSizeCase {
    uint32_t requested;
    uint32_t size;
    bool warns;
};

class ConstantBufferSizeTest : public BufferTest, public ::testing::WithParamInterface<ConstantSizeCase> {};

TEST_P(ConstantBufferSizeTest, RoundsUpToSixteenBytes)
{
    auto* buffer = new ConstantBuffer();
    LogCapture log;
    ASSERT_TRUE(buffer->Create(GetParam().requested));
    EXPECT_EQ(buffer->GetSize(), GetParam().size);
    EXPECT_EQ(buffer->GetDesc().byteWidth, GetParam().size);
    EXPECT_EQ(log.Contains("Warning : constant buffer size not 16 byte aligned"), GetParam().warns);
    EXPECT_EQ(buffer->GetKind(), 2);
    buffer->Release();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConstantBufferSizeTest,
                         ::testing::Values(ConstantSizeCase{100, 112, true}, ConstantSizeCase{70, 80, true},
                                           ConstantSizeCase{64, 64, false}, ConstantSizeCase{80, 80, false},
                                           ConstantSizeCase{1, 16, true}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.requested); });

TEST_F(BufferTest, ConstantBufferIsWrittenThroughLock)
{
    auto* buffer = new ConstantBuffer();
    ASSERT_TRUE(buffer->Create(32));
    auto* words = static_cast<uint32_t*>(buffer->Lock());
    ASSERT_NE(words, nullptr);
    for (uint32_t i = 0; i < 8; ++i)
        words[i] = i * 3;
    buffer->Unlock();
    const std::vector<uint32_t> read = ReadWords(buffer->GetBuffer());
    EXPECT_EQ(read, (std::vector<uint32_t>{0, 3, 6, 9, 12, 15, 18, 21}));
    buffer->Release();
}

TEST_F(BufferTest, ConstantBufferSecondCreateKeepsTheFirst)
{
    auto* buffer = new ConstantBuffer();
    ASSERT_TRUE(buffer->Create(64));
    LogCapture log;
    EXPECT_FALSE(buffer->Create(128));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "ConstantBuffer.Create: already created");
    EXPECT_EQ(buffer->GetSize(), 64u);
    buffer->Release();
}

TEST_F(BufferTest, ConstantBufferLockBeforeCreateIsInvalid)
{
    auto* buffer = new ConstantBuffer();
    LogCapture log;
    EXPECT_EQ(buffer->Lock(), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "ConstantBuffer.Lock: invalid ConstantBuffer");
    EXPECT_EQ(log.records[0].condition, "m_buffer != 0");
    buffer->Release();
}

// Structured buffers

TEST_F(BufferTest, StructuredBufferOfNoElementsIsRefused)
{
    auto* buffer = new StructuredBuffer();
    LogCapture log;
    EXPECT_FALSE(buffer->Create(0, 16, false, false, nullptr));
    EXPECT_FALSE(buffer->Create(16, 0, false, false, nullptr));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "StructuredBuffer.Create: 0-element buffer.");
    EXPECT_FALSE(buffer->CreateStaging(0, 4));
    EXPECT_EQ(log.records.back().message, "StructuredBuffer.CreateStaging: unable to create StructuredBuffer");
    buffer->Release();
}

TEST_F(BufferTest, StructuredBufferSecondCreateIsRefused)
{
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->Create(4, 16, false, true, nullptr));
    Platform::Buffer* first = buffer->GetBuffer();
    LogCapture log;
    EXPECT_FALSE(buffer->Create(8, 16, false, true, nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "StructuredBuffer.Create: already created");
    EXPECT_EQ(buffer->GetBuffer(), first);
    EXPECT_EQ(buffer->GetMemoryUsage(), 64u);
    buffer->Release();
}

TEST_F(BufferTest, StructuredBufferOnARemovedDeviceFailsSilently)
{
    device->GetDevice()->InjectDeviceLoss();
    auto* buffer = new StructuredBuffer();
    LogCapture log;
    EXPECT_FALSE(buffer->Create(4, 4, false, false, nullptr));
    EXPECT_FALSE(buffer->CreateAppendCounterBuffer(4, 4, true));
    EXPECT_TRUE(log.records.empty());
    buffer->Release();
}

TEST_F(BufferTest, StructuredBufferInitialDataAndUploadReadBack)
{
    const uint32_t initial[4] = {1, 2, 3, 4};
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->Create(2, 8, false, true, initial));
    EXPECT_EQ(ReadWords(buffer->GetBuffer()), (std::vector<uint32_t>{1, 2, 3, 4}));
    const uint32_t next[4] = {9, 8, 7, 6};
    buffer->UploadFrom(next);
    EXPECT_EQ(ReadWords(buffer->GetBuffer()), (std::vector<uint32_t>{9, 8, 7, 6}));
    buffer->Clear(5);
    const uint32_t* read = static_cast<const uint32_t*>(buffer->LockDebugBuffer());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), (std::vector<uint32_t>{5, 5, 5, 5}));
    buffer->UnlockDebugBuffer();
    buffer->Release();
}

TEST_F(BufferTest, DefaultStructuredBufferLockForWritingFails)
{
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->Create(4, 4, false, false, nullptr));
    LogCapture log;
    EXPECT_EQ(buffer->Lock(false), nullptr);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(buffer->Lock(true), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "StructuredBuffer.Lock: unable to lock StructuredBuffer");
    buffer->Release();
}

TEST_F(BufferTest, DynamicStructuredBufferIsWrittenThroughLock)
{
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->Create(3, 4, true, false, nullptr));
    auto* words = static_cast<uint32_t*>(buffer->Lock(true));
    ASSERT_NE(words, nullptr);
    words[0] = 11;
    words[1] = 22;
    words[2] = 33;
    buffer->Unlock();
    EXPECT_EQ(ReadWords(buffer->GetBuffer()), (std::vector<uint32_t>{11, 22, 33}));
    buffer->Release();
}

TEST_F(BufferTest, CounterOperationsWithoutUnorderedAccessDoNothing)
{
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->Create(4, 4, true, false, nullptr));
    auto* target = new StructuredBuffer();
    ASSERT_TRUE(target->Create(4, 4, false, true, nullptr));
    buffer->ResetCounter();
    buffer->Clear(3);
    buffer->CopyCounterTo(target);
    EXPECT_EQ(target->GetCounterCopyBuffer(), nullptr);
    auto* counter = new StructuredBuffer();
    ASSERT_TRUE(counter->CreateAppendCounterBuffer(4, 4, true));
    counter->CopyCounterTo(nullptr);
    counter->Release();
    target->Release();
    buffer->Release();
}

TEST_F(BufferTest, CopyCounterToWritesOnlyTheFirstWordOfTheTarget)
{
    auto* counter = new StructuredBuffer();
    ASSERT_TRUE(counter->CreateAppendCounterBuffer(16, 8, true));
    EXPECT_TRUE(counter->IsCounter());
    EXPECT_FALSE(counter->IsAppend());
    // Binding with an initial count sets the hidden counter.
    Platform::UnorderedAccessView* view = counter->GetUAV();
    const uint32_t seven = 7;
    Context()->CSSetUnorderedAccessViews(0, 1, &view, &seven);
    Platform::UnorderedAccessView* none = nullptr;
    Context()->CSSetUnorderedAccessViews(0, 1, &none, nullptr);

    const uint32_t elements[4] = {40, 41, 42, 43};
    auto* target = new StructuredBuffer();
    ASSERT_TRUE(target->Create(4, 4, false, true, elements));
    counter->CopyCounterTo(target);
    EXPECT_EQ(ReadWords(target->GetBuffer()), (std::vector<uint32_t>{7, 41, 42, 43}));
    RawBuffer* copy = target->GetCounterCopyBuffer();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSize(), 16u);

    counter->ResetCounter();
    counter->CopyCounterTo(target);
    EXPECT_EQ(target->GetCounterCopyBuffer(), copy);
    EXPECT_EQ(ReadWords(target->GetBuffer()), (std::vector<uint32_t>{0, 41, 42, 43}));
    target->Release();
    counter->Release();
}

TEST_F(BufferTest, AppendBufferHasTheAppendFlag)
{
    auto* buffer = new StructuredBuffer();
    ASSERT_TRUE(buffer->CreateAppendCounterBuffer(8, 16, false));
    EXPECT_TRUE(buffer->IsAppend());
    EXPECT_FALSE(buffer->IsCounter());
    EXPECT_EQ(buffer->GetUAV()->GetDesc().flags, Platform::BufferViewFlag::Append);
    EXPECT_NE(buffer->GetSRV(), nullptr);
    buffer->Release();
}

TEST_F(BufferTest, StagingStructuredBufferMemoryUsage)
{
    auto* buffer = new StructuredBuffer();
    EXPECT_EQ(buffer->GetMemoryUsage(), 0u);
    ASSERT_TRUE(buffer->CreateStaging(10, 16));
    EXPECT_EQ(buffer->GetMemoryUsage(), 160u);
    EXPECT_EQ(buffer->GetSRV(), nullptr);
    buffer->Release();
}

// Vertex and index buffers

struct UnalignedCase {
    bool index;
    const char* message;
};

class UnalignedUAVTest : public BufferTest, public ::testing::WithParamInterface<UnalignedCase> {};

TEST_P(UnalignedUAVTest, SixBytesWithUnorderedAccessAreRefused)
{
    LogCapture log;
    Core::BaseBuffer* buffer;
    bool created;
    if (GetParam().index) {
        auto* indices = new IndexBuffer();
        created = indices->Create(6, false, 57, nullptr, true);
        EXPECT_EQ(indices->GetBuffer(), nullptr);
        buffer = indices;
    } else {
        auto* vertices = new VertexBuffer();
        created = vertices->Create(6, false, nullptr, true);
        EXPECT_EQ(vertices->GetBuffer(), nullptr);
        buffer = vertices;
    }
    EXPECT_FALSE(created);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, GetParam().message);
    EXPECT_EQ(log.records[0].condition, "0");
    buffer->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnalignedUAVTest,
    ::testing::Values(UnalignedCase{false, "Error: can't create vertex buffers with UAVs that are not 4 byte aligned"},
                      UnalignedCase{true, "Error: can't create index buffers with UAVs that are not 4 byte aligned"}),
    [](const auto& info) { return info.param.index ? "Index" : "Vertex"; });

TEST_F(BufferTest, SixBytesWithoutUnorderedAccessAreAccepted)
{
    auto* vertices = new VertexBuffer();
    EXPECT_TRUE(vertices->Create(6, false, nullptr, false));
    auto* indices = new IndexBuffer();
    EXPECT_TRUE(indices->Create(6, false, 57, nullptr, false));
    vertices->Release();
    indices->Release();
}

TEST_F(BufferTest, VertexBufferUploadsItsCpuCopy)
{
    auto* vertices = new VertexBuffer();
    ASSERT_TRUE(vertices->Create(16, false, nullptr, false));
    auto* data = static_cast<uint32_t*>(std::malloc(16));
    for (uint32_t i = 0; i < 4; ++i)
        data[i] = 0x1000 + i;
    vertices->SetData(data);
    ASSERT_TRUE(vertices->UploadData());
    EXPECT_EQ(ReadWords(vertices->GetBuffer()), (std::vector<uint32_t>{0x1000, 0x1001, 0x1002, 0x1003}));
    vertices->Release();
}

TEST_F(BufferTest, DynamicVertexBufferUploadsThroughLock)
{
    auto* vertices = new VertexBuffer();
    ASSERT_TRUE(vertices->Create(8, true, nullptr, false));
    auto* data = static_cast<uint32_t*>(std::malloc(8));
    data[0] = 5;
    data[1] = 6;
    vertices->SetData(data);
    ASSERT_TRUE(vertices->UploadData());
    EXPECT_EQ(ReadWords(vertices->GetBuffer()), (std::vector<uint32_t>{5, 6}));
    vertices->Release();
}

TEST_F(BufferTest, DefaultIndexBufferUploadUpdatesTheBuffer)
{
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(12, false, 42, nullptr, false));
    EXPECT_EQ(indices->GetDesc().usage, Platform::Usage::Default);
    auto* data = static_cast<uint32_t*>(std::malloc(12));
    data[0] = 2;
    data[1] = 1;
    data[2] = 0;
    indices->SetData(data);
    LogCapture log;
    ASSERT_TRUE(indices->UploadData());
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(ReadWords(indices->GetBuffer()), (std::vector<uint32_t>{2, 1, 0}));
    indices->Release();
}

TEST_F(BufferTest, ImmutableIndexBufferCannotBeLocked)
{
    const uint32_t initial[2] = {0, 1};
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(8, false, 42, initial, false));
    EXPECT_EQ(indices->GetDesc().usage, Platform::Usage::Immutable);
    auto* data = static_cast<uint32_t*>(std::malloc(8));
    data[0] = 7;
    data[1] = 7;
    indices->SetData(data);
    LogCapture log;
    EXPECT_EQ(indices->Lock(), nullptr);
    EXPECT_TRUE(indices->UploadData());
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "IndexBuffer.Lock: unable to lock index buffer");
    EXPECT_EQ(log.records[1].message, "IndexBuffer.Lock: unable to lock index buffer");
    EXPECT_EQ(ReadWords(indices->GetBuffer()), (std::vector<uint32_t>{0, 1}));
    indices->Release();
}

TEST_F(BufferTest, UploadWithoutCpuCopySaysNoData)
{
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(8, true, 42, nullptr, false));
    auto* vertices = new VertexBuffer();
    ASSERT_TRUE(vertices->Create(8, true, nullptr, false));
    LogCapture log;
    EXPECT_FALSE(indices->UploadData());
    EXPECT_FALSE(vertices->UploadData());
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "no data to set");
    EXPECT_EQ(log.records[1].message, "no data to set");
    indices->Release();
    vertices->Release();
}

TEST_F(BufferTest, IndexBufferBindsWithItsOwnFormat)
{
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(8, true, 57, nullptr, false));
    ASSERT_TRUE(indices->Bind());
    const Platform::IndexBufferBinding bound = Platform::IAGetIndexBuffer(Context());
    EXPECT_EQ(bound.buffer, indices->GetBuffer());
    EXPECT_EQ(bound.format, 57u);
    indices->Release();
    EXPECT_EQ(Platform::IAGetIndexBuffer(Context()).buffer, nullptr);
}

TEST_F(BufferTest, IndexBufferWithAByteFormatIsNotBound)
{
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(8, true, 62, nullptr, false));
    LogCapture log;
    EXPECT_FALSE(indices->Bind());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "IndexBuffer.Bind: invalid index buffer format");
    EXPECT_EQ(Platform::IAGetIndexBuffer(Context()).buffer, nullptr);
    indices->Release();
}

TEST_F(BufferTest, IndexBufferWithUnorderedAccessHasRawViews)
{
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(4096, false, 42, nullptr, true));
    ASSERT_NE(indices->GetUAV(), nullptr);
    ASSERT_NE(indices->GetSRV(), nullptr);
    EXPECT_EQ(indices->GetSRV()->GetDesc().numElements, 1024u);
    EXPECT_EQ(indices->GetSize(), 4096u);
    EXPECT_EQ(indices->GetMemoryUsage(), 4096u);
    EXPECT_EQ(indices->GetSizeInBytes(), 4096u);
    indices->Release();
}

TEST_F(BufferTest, SecondVertexAndIndexCreateAreRefused)
{
    auto* vertices = new VertexBuffer();
    ASSERT_TRUE(vertices->Create(16, false, nullptr, false));
    auto* indices = new IndexBuffer();
    ASSERT_TRUE(indices->Create(16, false, 42, nullptr, false));
    LogCapture log;
    EXPECT_FALSE(vertices->Create(16, false, nullptr, false));
    EXPECT_FALSE(indices->Create(16, false, 42, nullptr, false));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "VertexBuffer.Create: allready created");
    EXPECT_EQ(log.records[1].message, "IndexBuffer.Create: already created");
    vertices->Release();
    indices->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
