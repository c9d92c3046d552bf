#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Vellamorph::FXApplication {
namespace {

std::vector<std::string> Pieces(const CommandLineArgs& args)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < args.Count(); ++i)
        out.emplace_back(args[i]);
    return out;
}

struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> expected;
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, Pieces)
{
    CommandLineArgs args(GetParam().line);
    EXPECT_EQ(Pieces(args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplit,
    testing::Values(
        SplitCase{"ThreeWords", "x +width 800", {"x", "+width", "800"}},
        SplitCase{"QuotedPathWithBlanks", "\"C:\\My Projects\\show one.exe\"", {"C:\\My Projects\\show one.exe"}},
        SplitCase{"QuotedThenOptions", "\"a b\" +scene 2", {"a b", "+scene", "2"}},
        SplitCase{"OneTrailingBlankAddsNothing", "x +width ", {"x", "+width"}},
        SplitCase{"TwoTrailingBlanksAddAnEmptyArgument", "x +width  ", {"x", "+width", ""}},
        SplitCase{"TabsAndLineBreaksAreBlanks", "x\t+a\r\n1", {"x", "+a", "1"}},
        SplitCase{"RunsOfBlanksBetween", "x   y", {"x", "y"}},
        SplitCase{"QuoteFollowedByLetterContinues", "\"a\"b c\" d", {"a\"b c", "d"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "x \"a b", {"x", "a b"}},
        SplitCase{"QuoteFollowedByLetterWithoutCloseRunsToTheEnd", "\"a\"b c", {"a\"b c"}},
        SplitCase{"QuoteInsideUnquotedIsOrdinary", "a\"b c", {"a\"b", "c"}},
        SplitCase{"EmptyQuotedArgument", "x \"\"", {"x", ""}},
        SplitCase{"QuoteClosedAtTheEnd", "x \"y\"", {"x", "y"}},
        SplitCase{"LoneQuote", "\"", {""}},
        SplitCase{"LeadingBlanks", "  x", {"x"}},
        SplitCase{"OnlyBlanks", "   ", {""}},
        SplitCase{"EmptyText", "", {}}),
    Vellamorph::TestSupport::NameFromLabel());

// Every cut of a line full of quotes and blanks: the pieces are text of the line, never
// anything past its end.
TEST(CommandLineArgs, EveryPrefixStaysInsideTheText)
{
    const std::string line = "\"a\"b \"c d\" e  \"\"\t\"x";
    for (size_t n = 0; n <= line.size(); ++n) {
        const std::string text = line.substr(0, n);
        CommandLineArgs args(text);
        size_t total = 0;
        for (size_t i = 0; i < args.Count(); ++i) {
            const std::string piece = args[i];
            total += piece.size();
            EXPECT_NE(text.find(piece), std::string::npos) << n << ": " << piece;
        }
        EXPECT_LE(total, text.size()) << n;
    }
}

TEST(CommandLineArgs, ResplitGivesTheSamePieces)
{
    CommandLineArgs args("x \"a b\" +width 800");
    args.Split();
    EXPECT_EQ(Pieces(args), (std::vector<std::string>{"x", "a b", "+width", "800"}));
}

TEST(CommandLineArgs, ProcessVectorIsTakenAsGiven)
{
    const char* argv[] = {"/opt/vm/Vellamorph", "+document", "/data/my show.zip", "\"q\""};
    CommandLineArgs args(4, argv);
    EXPECT_EQ(Pieces(args), (std::vector<std::string>{"/opt/vm/Vellamorph", "+document", "/data/my show.zip", "\"q\""}));
    EXPECT_EQ(args[4], nullptr);
}

TEST(CommandLineArgs, ScrubZeroesThePieceAndStarsTheText)
{
    CommandLineArgs args("x +password s3cret +width 800");
    args.Scrub(2);
    EXPECT_STREQ(args[2], "");
    EXPECT_STREQ(args[3], "+width");
    args.Split();
    EXPECT_EQ(Pieces(args), (std::vector<std::string>{"x", "+password", "******", "+width", "800"}));
    args.Scrub(99);  // out of range: nothing
}

TEST(CommandLineArgs, ScrubPasswordArgumentsInTheProcessVector)
{
    char a0[] = "player", a1[] = "+PASSWORD", a2[] = "hunter2", a3[] = "+width", a4[] = "5", a5[] = "+password";
    char* argv[] = {a0, a1, a2, a3, a4, a5};
    CommandLineArgs::ScrubPasswordArguments(6, argv);
    EXPECT_EQ(std::memcmp(a2, "\0\0\0\0\0\0\0", sizeof(a2)), 0);
    EXPECT_STREQ(a4, "5");
    EXPECT_STREQ(a5, "+password");  // the last argument has no value to scrub
}

} // namespace
} // namespace Vellamorph::FXApplication
