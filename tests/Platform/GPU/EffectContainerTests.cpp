#include "EffectTestSupport.h"

#include "Platform/GPU/EffectContainer.h"
#include "Vellamorph-Core/Core/System/Lz4.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vellamorph;
using namespace Vellamorph::Platform;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    memcpy(&v, &b[at], 4);
    return v;
}

class CompiledEffect : public TestSupport::StateBlocksFixture {};

const char* kSmallEffect = "float4 Colour : COLOUR = float4(1, 0, 0, 1);\n"
                           "float4 PS() : SV_Target { return Colour; }\n"
                           "technique11 Fill { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";

} // namespace

TEST_F(CompiledEffect, StoredContainerRoundTrips)
{
    std::vector<uint8_t> form = EffectContainer::Serialize(*effect);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(form, stored));
    EXPECT_EQ(U32At(stored, 0), 0xFADABADAu);
    EXPECT_EQ(U32At(stored, 4), uint32_t(form.size()));
    EXPECT_EQ(stored.back(), 0);
    // Exactly size - 9 bytes of raw LZ4 between header and trailing zero.
    std::vector<uint8_t> check(form.size());
    EXPECT_EQ(Core::Lz4Decompress(stored.data() + 8, int32_t(stored.size() - 9), check.data(), int32_t(check.size())),
              int32_t(form.size()));
    EXPECT_EQ(check, form);

    EffectDescription loaded;
    std::string errors;
    ASSERT_TRUE(EffectContainer::Load("stored", stored.data(), stored.size(), nullptr, nullptr, loaded, errors)) << errors;
    EXPECT_EQ(EffectContainer::Serialize(loaded), form);
    ASSERT_EQ(loaded.techniques.size(), 2u);
    EXPECT_EQ(loaded.techniques[0].passes[0].blendState, "LinearBlend");
    EXPECT_EQ(loaded.variables[loaded.FindVariableBySemantic("drawcolour")].name, "DrawColour");
    EXPECT_EQ(loaded.shaders[1].spirv, effect->shaders[1].spirv);
    for (const auto& s : loaded.shaders) {
        std::string log;
        EXPECT_TRUE(TestSupport::ValidSpirv(s.spirv, log)) << log;
    }
}

TEST_F(CompiledEffect, TrailingByteIsNotPartOfTheData)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(EffectContainer::Serialize(*effect), stored));
    stored.back() = 0x5A;
    std::vector<uint8_t> unpacked;
    std::string error;
    EXPECT_TRUE(EffectContainer::Unpack(stored.data(), stored.size(), unpacked, error)) << error;
}

TEST_F(CompiledEffect, EveryTruncationOfTheCompiledFormIsRefused)
{
    std::vector<uint8_t> form = EffectContainer::Serialize(*effect);
    for (size_t n = 0; n < form.size(); ++n) {
        EffectDescription loaded;
        std::string error;
        ASSERT_FALSE(EffectContainer::Deserialize(form.data(), n, loaded, error)) << n;
        EXPECT_TRUE(loaded.techniques.empty());
    }
}

TEST_F(CompiledEffect, CorruptCountsAndIndicesAreRefused)
{
    std::vector<uint8_t> form = EffectContainer::Serialize(*effect);
    EffectDescription loaded;
    std::string error;
    // The variable count, just after magic and version.
    auto huge = form;
    uint32_t big = 0x7FFFFFFF;
    memcpy(&huge[8], &big, 4);
    EXPECT_FALSE(EffectContainer::Deserialize(huge.data(), huge.size(), loaded, error));
    EXPECT_EQ(error, "compiled effect is truncated or corrupt");

    EffectDescription bad = *effect;
    bad.techniques[0].passes[0].shaders[uint32_t(ShaderStage::Pixel)] = 99;
    auto badForm = EffectContainer::Serialize(bad);
    EXPECT_FALSE(EffectContainer::Deserialize(badForm.data(), badForm.size(), loaded, error));

    bad = *effect;
    bad.shaders[0].bindings[0].bindingWordOffset = uint32_t(bad.shaders[0].spirv.size());
    badForm = EffectContainer::Serialize(bad);
    EXPECT_FALSE(EffectContainer::Deserialize(badForm.data(), badForm.size(), loaded, error));

    bad = *effect;
    // A pass's vertex slot holding the pixel shader.
    bad.techniques[0].passes[0].shaders[uint32_t(ShaderStage::Vertex)] =
        bad.techniques[0].passes[0].shaders[uint32_t(ShaderStage::Pixel)];
    badForm = EffectContainer::Serialize(bad);
    EXPECT_FALSE(EffectContainer::Deserialize(badForm.data(), badForm.size(), loaded, error));

    auto extra = form;
    extra.push_back(0);
    EXPECT_FALSE(EffectContainer::Deserialize(extra.data(), extra.size(), loaded, error));
}

TEST(EffectContainer, UnpackedSizeMustMatch)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(Bytes(std::string(1000, 'x')), stored));
    std::vector<uint8_t> unpacked;
    std::string error;
    for (uint32_t claimed : {999u, 1001u, 0u}) {
        auto copy = stored;
        memcpy(&copy[4], &claimed, 4);
        EXPECT_FALSE(EffectContainer::Unpack(copy.data(), copy.size(), unpacked, error)) << claimed;
        EXPECT_EQ(error, "decompress failed.");
        EXPECT_TRUE(unpacked.empty());
    }
}

TEST(EffectContainer, HostileSizesAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(Bytes("abc"), stored));
    uint32_t hostile = 0xFFFFFFFFu;
    memcpy(&stored[4], &hostile, 4);
    std::vector<uint8_t> unpacked;
    std::string error;
    EXPECT_FALSE(EffectContainer::Unpack(stored.data(), stored.size(), unpacked, error));
    EXPECT_EQ(error, "decompress failed: the unpacked size 4294967295 does not fit the data");

    const uint8_t header[] = {0xDA, 0xBA, 0xDA, 0xFA, 4, 0, 0, 0};
    EXPECT_FALSE(EffectContainer::Unpack(header, sizeof header, unpacked, error));
    EXPECT_EQ(error, "not a stored effect");
    EXPECT_FALSE(EffectContainer::Unpack(nullptr, 0, unpacked, error));
}

TEST(EffectContainer, CorruptCompressedDataIsRefused)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(Bytes(std::string(300, 'a') + std::string(300, 'b')), stored));
    std::vector<uint8_t> unpacked;
    std::string error;
    for (size_t i = 8; i + 1 < stored.size(); ++i) {
        auto copy = stored;
        copy[i] ^= 0xFF;
        bool ok = EffectContainer::Unpack(copy.data(), copy.size(), unpacked, error);
        if (ok)
            EXPECT_EQ(unpacked.size(), 600u);
        else
            EXPECT_TRUE(unpacked.empty());
    }
}

TEST(EffectContainer, TextWithoutMagicIsCompiled)
{
    TestSupport::LogCapture log;
    std::string text = kSmallEffect;
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(EffectContainer::Load("text", reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr,
                                      nullptr, effect, errors))
        << errors;
    EXPECT_EQ(effect.techniques.at(0).name, "Fill");

    // HLSL text may also sit inside the stored container.
    std::vector<uint8_t> stored;
    ASSERT_TRUE(EffectContainer::Pack(Bytes(text), stored));
    ASSERT_TRUE(EffectContainer::Load("packed", stored.data(), stored.size(), nullptr, nullptr, effect, errors)) << errors;
    EXPECT_EQ(effect.FindVariableBySemantic("colour"), 0u);
}

TEST(EffectContainer, TextUsesTheGivenDefines)
{
    std::string text = "float4 PS() : SV_Target { return LEVEL; }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    ShaderMacro macros[] = {{"LEVEL", "0.5"}, {nullptr, nullptr}};
    EffectDescription effect;
    std::string errors;
    EXPECT_TRUE(EffectContainer::Load("d", reinterpret_cast<const uint8_t*>(text.data()), text.size(), macros, nullptr,
                                      effect, errors))
        << errors;
    EXPECT_FALSE(EffectContainer::Load("d", reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, nullptr,
                                       effect, errors));
    EXPECT_NE(errors.find("LEVEL"), std::string::npos) << errors;
}

TEST(EffectContainer, DirectXCompiledCodeIsNeverRun)
{
    TestSupport::LogCapture log;
    for (uint32_t tag : {EffectContainer::kDxbcMagic, EffectContainer::kEffects11Tag}) {
        std::vector<uint8_t> binary(64, 0);
        memcpy(binary.data(), &tag, 4);
        EffectDescription effect;
        std::string errors;
        EXPECT_FALSE(EffectContainer::Load("dx", binary.data(), binary.size(), nullptr, nullptr, effect, errors));
        EXPECT_EQ(errors,
                  "Direct3D compiled code cannot run here; the effect must be HLSL text or compiled by this player.");
        std::vector<uint8_t> stored;
        ASSERT_TRUE(EffectContainer::Pack(binary, stored));
        EXPECT_FALSE(EffectContainer::Load("dx", stored.data(), stored.size(), nullptr, nullptr, effect, errors));
        EXPECT_TRUE(effect.shaders.empty());
    }
    ASSERT_EQ(log.records.size(), 4u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message,
              "Effect dx: Direct3D compiled code cannot run here; the effect must be HLSL text or compiled by this player.");
}

TEST(EffectContainer, IdentifiesByTheFirstWord)
{
    auto kind = [](uint32_t word) {
        uint8_t b[4];
        memcpy(b, &word, 4);
        return EffectContainer::Identify(b, 4);
    };
    EXPECT_EQ(kind(0xFADABADA), EffectContainer::Kind::Stored);
    EXPECT_EQ(kind(EffectContainer::kCompiledMagic), EffectContainer::Kind::Compiled);
    EXPECT_EQ(kind(0x43425844), EffectContainer::Kind::Dxbc);
    EXPECT_EQ(kind(0xFEFF2001), EffectContainer::Kind::Effects11Binary);
    EXPECT_EQ(kind(0x616f6c66), EffectContainer::Kind::Text);  // "floa"
    EXPECT_EQ(EffectContainer::Identify(nullptr, 0), EffectContainer::Kind::Text);
}
