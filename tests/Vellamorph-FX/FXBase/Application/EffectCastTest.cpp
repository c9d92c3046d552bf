#include "Vellamorph-FX/FXBase/Effect/Effect.h"

#include "Vellamorph-FX/FXBase/Application/Instance.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"
#include "tests/Vellamorph-FX/FXBase/Property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXBase {
namespace {

struct CastCase {
    const char* name;
    Node* (*make)();
};

class EffectCastTest : public ::testing::TestWithParam<CastCase> {};

TEST_P(EffectCastTest, AnswersWhatDynamicCastAnswers)
{
    Node* node = GetParam().make();
    const Node* constNode = node;
    EXPECT_EQ(Effect::Cast(node), dynamic_cast<Effect*>(node));
    EXPECT_EQ(Effect::Cast(constNode), dynamic_cast<const Effect*>(constNode));
    node->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, EffectCastTest,
    ::testing::Values(CastCase{"DerivedEffect", []() -> Node* { return new NodeDoubles::TestEffect(false); }},
                      CastCase{"NodeOfKindZeroThatIsNoEffect", []() -> Node* { return new Doubles::PlainNode(); }},
                      CastCase{"Instance", []() -> Node* { return new Instance(); }}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST(EffectCast, NullIsNoEffectAndAnEffectIsItself)
{
    EXPECT_EQ(Effect::Cast(static_cast<Node*>(nullptr)), nullptr);
    EXPECT_EQ(Effect::Cast(static_cast<const Node*>(nullptr)), nullptr);
    auto* effect = new NodeDoubles::TestEffect(false);
    Node* asNode = effect;
    EXPECT_EQ(Effect::Cast(asNode), effect);
    effect->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
