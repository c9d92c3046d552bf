#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXBase {
namespace {

using LoaderDoubles::Environment;
using LoaderDoubles::kGroupClassId;
using LoaderDoubles::kSpinClassId;

enum class Answer { TheTextItself, RestoredCopy };

struct ClassIdCase {
    const char* name;
    std::string text;  // as the document holds it
    bool withRegistry;
    uint32_t count;    // Effect elements read before this one
    std::string expected;
    Answer answer;
};

class LoadContextClassIdText : public ::testing::TestWithParam<ClassIdCase> {};

TEST_P(LoadContextClassIdText, AnswersAsTheStringFormsAndCountsTheCall)
{
    const ClassIdCase& c = GetParam();
    Environment env;
    const FactoryManager* registry = c.withRegistry ? env.registry : nullptr;

    DocumentLoadContext context;
    context.classIdCount = c.count;
    const char* answer = context.ResolveClassIdText(c.text.c_str(), registry);
    EXPECT_EQ(std::string(answer), c.expected);
    EXPECT_EQ(context.classIdCount, c.count + 1);
    if (c.answer == Answer::TheTextItself)
        EXPECT_EQ(answer, c.text.c_str());
    else
        EXPECT_EQ(answer, context.restoredClassId.c_str());

    DocumentLoadContext fromText;
    fromText.classIdCount = c.count;
    EXPECT_EQ(fromText.ResolveClassId(c.text.c_str(), registry), c.expected);
    DocumentLoadContext fromString;
    fromString.classIdCount = c.count;
    EXPECT_EQ(fromString.ResolveClassId(c.text, registry), c.expected);

    // The restoring step alone, given the count, answers the same and counts nothing.
    if (c.withRegistry && c.answer == Answer::RestoredCopy) {
        DocumentLoadContext restoring;
        EXPECT_STREQ(restoring.RestoreClassIdText(c.text.c_str(), c.count, registry), c.expected.c_str());
        EXPECT_EQ(restoring.classIdCount, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ids, LoadContextClassIdText,
    ::testing::Values(
        ClassIdCase{"Known", kSpinClassId, true, 0, kSpinClassId, Answer::TheTextItself},
        ClassIdCase{"KnownInOtherCase", Core::ToLower(kSpinClassId), true, 3, Core::ToLower(kSpinClassId),
                    Answer::TheTextItself},
        ClassIdCase{"Scrambled", ScrambleTextAt(kGroupClassId, 7, 0, nullptr), true, 7, kGroupClassId,
                    Answer::RestoredCopy},
        ClassIdCase{"ScrambledAtAnotherCount", ScrambleTextAt(kGroupClassId, 7, 0, nullptr), true, 8,
                    ScrambleTextAt(kGroupClassId, 7, 0, nullptr), Answer::RestoredCopy},
        ClassIdCase{"Unknown", "not a class", true, 0, "not a class", Answer::RestoredCopy},
        ClassIdCase{"NoRegistry", "anything", false, 0, "anything", Answer::TheTextItself}),
    [](const ::testing::TestParamInfo<ClassIdCase>& info) { return std::string(info.param.name); });

TEST(LoadContextClassIdTextNull, ReadsAsEmptyAndIsCounted)
{
    Environment env;
    DocumentLoadContext context;
    EXPECT_STREQ(context.ResolveClassIdText(nullptr, env.registry), "");
    EXPECT_EQ(context.ResolveClassId(static_cast<const char*>(nullptr), env.registry), "");
    EXPECT_EQ(context.classIdCount, 2u);
}

} // namespace
} // namespace Vellamorph::FXBase
