#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using TestSupport::LogCapture;

bool InAlphabet(const std::string& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            return false;
    return true;
}

TEST(SaveContext, GuidScrambledAndRestoredWithTheSameCounter)
{
    const std::string guid = "39B6FC7B-4FEA-45A7-834E-82F18C38F620";
    SaveContext context(nullptr);
    context.scrambleCounter = 5;
    context.scrambleSeed = 77;
    const std::string scrambled = context.ScrambleText(guid);
    EXPECT_EQ(context.scrambleCounter, 6);
    EXPECT_EQ(scrambled.size(), guid.size());
    EXPECT_NE(scrambled, guid);
    EXPECT_TRUE(InAlphabet(scrambled));
    int32_t sum = 0;
    EXPECT_EQ(ScrambleTextAt(scrambled, 5, 77, &sum), guid);
    int32_t expected = 0;
    for (char c : scrambled)
        expected += static_cast<int8_t>(c);
    EXPECT_EQ(sum, expected);
    EXPECT_NE(ScrambleTextAt(scrambled, 6, 77, nullptr), guid);
}

TEST(SaveContext, ConsecutiveCountersAndFreshContextsRepeat)
{
    const std::string id = "7EA4164D-A7A7-4724-9179-75CDB318A845";
    SaveContext first(nullptr);
    const std::string a0 = first.ScrambleText(id);
    const std::string a1 = first.ScrambleText(id);
    EXPECT_NE(a0, a1);
    SaveContext second(nullptr);
    EXPECT_EQ(second.ScrambleText(id), a0);
    EXPECT_EQ(second.ScrambleText(id), a1);
    EXPECT_EQ(ScrambleTextAt(a1, 1, 0, nullptr), id);
}

TEST(SaveContext, EmptyTextStillCounts)
{
    SaveContext context(nullptr);
    EXPECT_EQ(context.ScrambleText(""), "");
    EXPECT_EQ(context.scrambleCounter, 1);
    int32_t sum = 5;
    EXPECT_EQ(ScrambleTextAt("", 0, 0, &sum), "");
    EXPECT_EQ(sum, 0);
}

TEST(SaveContext, CharactersOutsideTheAlphabet)
{
    LogCapture log;
    const std::string text = "{A B}";
    const std::string scrambled = ScrambleTextAt(text, 3, 0, nullptr);
    EXPECT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].condition, "0");
    EXPECT_EQ(ScrambleTextAt(scrambled, 3, 0, nullptr), "0A0B0");
}

TEST(SaveContext, LongTextsScrambleCompletely)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "abcXYZ-_09"[i % 10];
    const std::string scrambled = ScrambleTextAt(text, 0, 1, nullptr);
    EXPECT_NE(scrambled.substr(400), text.substr(400));
    EXPECT_EQ(ScrambleTextAt(scrambled, 0, 1, nullptr), text);
}

TEST(SaveContext, OwnsItsStream)
{
    struct CountingStream : Core::MemStream {
        explicit CountingStream(int& d) : destroyed(d) {}
        ~CountingStream() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    {
        SaveContext context(new CountingStream(destroyed));
        EXPECT_FALSE(context.changedValuesOnly);
        EXPECT_EQ(context.isCompiledProject, 0);
        EXPECT_TRUE(context.buildText.empty());
    }
    EXPECT_EQ(destroyed, 1);
    SaveContext none(nullptr);
}

} // namespace
} // namespace Vellamorph::FXBase
