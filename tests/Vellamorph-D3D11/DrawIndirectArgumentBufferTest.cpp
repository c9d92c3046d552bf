#include "D3D11TestDevice.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "tests/Support/LogCapture.h"

#include <cstring>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

class DrawIndirectArgumentBufferTest : public TestSupport::D3D11DeviceTest {
protected:
    std::vector<uint32_t> ReadWords(Platform::Buffer* buffer)
    {
        const uint32_t size = buffer->GetDesc().byteWidth;
        auto* staging = new StructuredBuffer();
        std::vector<uint32_t> words;
        if (staging->CreateStaging(size / 4, 4)) {
            Context()->CopyResource(staging->GetBuffer(), buffer);
            if (const void* data = staging->LockRead(true)) {
                words.resize(size / 4);
                std::memcpy(words.data(), data, size);
                staging->Unlock();
            }
        }
        staging->Release();
        return words;
    }
};

struct KindCase {
    const char* label;
    IndirectArgumentKind kind;
    std::vector<uint32_t> record;
};

class DefaultRecordTest : public DrawIndirectArgumentBufferTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DefaultRecordTest, CreateWithoutARecordHoldsTheKindsDefault)
{
    const KindCase& c = GetParam();
    auto* args = new DrawIndirectArgumentBuffer();
    ASSERT_TRUE(args->Create(c.kind, nullptr));
    EXPECT_EQ(args->GetKind(), c.kind);
    EXPECT_EQ(args->GetDesc().byteWidth, c.record.size() * 4);
    EXPECT_EQ(args->GetDesc().miscFlags, Platform::ResourceMisc::DrawIndirectArgs);
    ASSERT_NE(args->GetUAV(), nullptr);
    EXPECT_EQ(args->GetUAV()->GetDesc().format, 42u);
    EXPECT_EQ(args->GetUAV()->GetDesc().numElements, c.record.size());
    ASSERT_NE(args->GetStructuredBuffer(), nullptr);
    EXPECT_EQ(args->GetStructuredBuffer()->GetCount(), c.record.size());
    ASSERT_NE(args->GetCountBuffer(), nullptr);
    EXPECT_EQ(ReadWords(args->GetBuffer()), c.record);
    args->Release();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultRecordTest,
                         ::testing::Values(KindCase{"DrawInstanced", IndirectArgumentKind::DrawInstanced, {0, 1, 0, 0}},
                                           KindCase{"DrawIndexedInstanced",
                                                    IndirectArgumentKind::DrawIndexedInstanced,
                                                    {0, 1, 0, 0, 0, 0, 0, 0}},
                                           KindCase{"Dispatch", IndirectArgumentKind::Dispatch, {0, 1, 1, 0}}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.label; });

TEST_F(DrawIndirectArgumentBufferTest, AnInitialRecordIsTheCallersWords)
{
    auto* args = new DrawIndirectArgumentBuffer();
    const uint32_t record[4] = {3, 2, 1, 0};
    ASSERT_TRUE(args->Create(IndirectArgumentKind::Dispatch, record));
    EXPECT_EQ(ReadWords(args->GetBuffer()), (std::vector<uint32_t>{3, 2, 1, 0}));
    args->Release();
}

TEST_F(DrawIndirectArgumentBufferTest, ASecondCreationIsRefused)
{
    auto* args = new DrawIndirectArgumentBuffer();
    ASSERT_TRUE(args->Create(IndirectArgumentKind::Dispatch, nullptr));
    LogCapture log;
    EXPECT_FALSE(args->Create(IndirectArgumentKind::Dispatch, nullptr));
    EXPECT_FALSE(args->CreateDispatchMulti(IndirectArgumentKind::Dispatch));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "DrawIndirectArgumentBuffer.Create: already created");
    EXPECT_EQ(log.records[1].message, "DrawIndirectArgumentBuffer.CreateDispatchMulti: already created");
    EXPECT_EQ(log.records[1].level, 2);
    args->Release();
}

TEST_F(DrawIndirectArgumentBufferTest, MultiRecordBufferHolds1024RecordsWithoutTwinOrCountBuffer)
{
    auto* args = new DrawIndirectArgumentBuffer();
    ASSERT_TRUE(args->CreateDispatchMulti(IndirectArgumentKind::Dispatch));
    EXPECT_EQ(args->GetDesc().byteWidth, 16384u);
    EXPECT_EQ(args->GetUAV()->GetDesc().numElements, 4096u);
    EXPECT_EQ(args->GetStructuredBuffer(), nullptr);
    EXPECT_EQ(args->GetCountBuffer(), nullptr);
    LogCapture log;
    EXPECT_FALSE(args->UpdateCountBuffer(nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "DrawIndirectArgumentBuffer.UpdateCountBuffer: not created");
    args->Release();
}

TEST_F(DrawIndirectArgumentBufferTest, AHiddenCounterBecomesTheFirstArgumentWord)
{
    auto* counter = new StructuredBuffer();
    ASSERT_TRUE(counter->CreateAppendCounterBuffer(64, 4, true));
    Platform::UnorderedAccessView* view = counter->GetUAV();
    const uint32_t initial = 37;
    Context()->CSSetUnorderedAccessViews(0, 1, &view, &initial);
    Context()->CSSetUnorderedAccessViews(0, 1, nullptr, nullptr);
    auto* args = new DrawIndirectArgumentBuffer();
    const uint32_t record[4] = {5, 1, 2, 3};
    ASSERT_TRUE(args->Create(IndirectArgumentKind::DrawInstanced, record));
    ASSERT_TRUE(args->UpdateCountBuffer(counter));
    EXPECT_EQ(ReadWords(args->GetBuffer()), (std::vector<uint32_t>{37, 1, 2, 3}));
    // Without a source the structured twin's words become the arguments.
    const uint32_t twin[4] = {9, 8, 7, 6};
    args->GetStructuredBuffer()->UploadFrom(twin);
    ASSERT_TRUE(args->UpdateCountBuffer(nullptr));
    EXPECT_EQ(ReadWords(args->GetBuffer()), (std::vector<uint32_t>{9, 8, 7, 6}));
    args->Release();
    counter->Release();
}

// One thread group adds 1 to the counter: the counter reads back the groups dispatched.
constexpr char kCountGroupsEffect[] = R"HLSL(
RWStructuredBuffer<uint> Counter : COUNTER;
[numthreads(1, 1, 1)] void CS_CountGroups() { uint previous; InterlockedAdd(Counter[0], 1u, previous); }
technique11 CountGroups { pass p0 { SetComputeShader(CompileShader(cs_5_0, CS_CountGroups())); } }
)HLSL";

TEST_F(DrawIndirectArgumentBufferTest, DispatchReadsTheRecordAtTheArgumentOffset)
{
    ImmediateDeviceContext pipeline(device.get());
    auto* shader = new Shader();
    ASSERT_TRUE(shader->CreateFromSource("CountGroups", kCountGroupsEffect, sizeof(kCountGroupsEffect) - 1, nullptr,
                                         nullptr, 0))
        << shader->GetErrors();
    auto* counter = new StructuredBuffer();
    ASSERT_TRUE(counter->Create(4, 4, false, true, nullptr));
    auto* fresh = new DrawIndirectArgumentBuffer();
    ASSERT_TRUE(fresh->Create(IndirectArgumentKind::Dispatch, nullptr));
    auto* multi = new DrawIndirectArgumentBuffer();
    ASSERT_TRUE(multi->CreateDispatchMulti(IndirectArgumentKind::Dispatch));
    const uint32_t records[12] = {1, 1, 1, 0, 2, 1, 1, 0, 3, 2, 1, 0};
    const Platform::Box box{0, 0, 0, sizeof(records), 1, 1};
    Context()->UpdateSubresource(multi->GetBuffer(), 0, &box, records, 0, 0);

    auto run = [&](DrawIndirectArgumentBuffer* args) {
        shader->GetParam("COUNTER")->SetUnorderedAccessView(counter->GetUAV());
        shader->SetTechnique(shader->GetTechnique("CountGroups"));
        ASSERT_EQ(shader->Begin(), 1u);
        ASSERT_TRUE(shader->ApplyPass(0));
        EXPECT_TRUE(args->Dispatch());
        shader->UnbindComputeResources();
        shader->End();
    };
    run(fresh);  // the default record 0, 1, 1 dispatches nothing
    EXPECT_EQ(ReadWords(counter->GetBuffer())[0], 0u);
    multi->argumentOffset = 32;  // the third record: 3 x 2 x 1 groups
    run(multi);
    EXPECT_EQ(ReadWords(counter->GetBuffer())[0], 6u);

    multi->Release();
    fresh->Release();
    counter->Release();
    shader->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
