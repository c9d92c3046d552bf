#include "Vellamorph-FX/FXApplication/LogSinks.h"

#include "Platform/System/Clock.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::TempFolder;

struct PrefixCase {
    const char* name;
    int hour, minute, second, millisecond;
    const char* expected;
};

class LogFileLine : public testing::TestWithParam<PrefixCase> {};

TEST_P(LogFileLine, Prefix)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatLogFileLine(c.hour, c.minute, c.second, c.millisecond, "text"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, LogFileLine,
    testing::Values(PrefixCase{"SevenMilliseconds", 14, 5, 9, 7, "14:05:09:07 : text\r\n"},
                    PrefixCase{"ThreeDigitMilliseconds", 14, 5, 9, 123, "14:05:09:123 : text\r\n"},
                    PrefixCase{"Midnight", 0, 0, 0, 0, "00:00:00:00 : text\r\n"}),
    Vellamorph::TestSupport::NameFromLabel());

// A clock fixed at one instant, in the system time's 100-nanosecond units since 1601.
class FixedClock : public Platform::ClockSource {
public:
    explicit FixedClock(uint64_t systemTime) : m_time(systemTime) {}
    int64_t ReadCounter() override { return 0; }
    int64_t CounterFrequency() override { return 1; }
    uint64_t ReadSystemTime() override { return m_time; }

private:
    uint64_t m_time;
};

// Runs a test in UTC at a fixed instant, with the file sink registered on a temp file.
class FileSink : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_tz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // 2026-12-17 14:05:09.007 UTC.
        const uint64_t unixSeconds = 1797516309ull;
        m_clock = std::make_unique<FixedClock>(116444736000000000ull + unixSeconds * 10000000ull + 7 * 10000ull);
        m_previous = Platform::SetClockSource(m_clock.get());
        path = folder / "player.log";
        SetLogFileName(path);
        Core::AddLogSink(&FileLogSink);
    }
    void TearDown() override
    {
        Core::RemoveLogSink(&FileLogSink);
        SetLogFileName("");
        Platform::SetClockSource(m_previous);
        if (m_hadTz)
            ::setenv("TZ", m_tz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    TempFolder folder;
    std::string path;

private:
    std::unique_ptr<FixedClock> m_clock;
    Platform::ClockSource* m_previous = nullptr;
    bool m_hadTz = false;
    std::string m_tz;
};

TEST_F(FileSink, WritesPrefixedLinesEndedCrLf)
{
    TestSupport::LogCapture capture;  // keeps the debugger output quiet
    VM_MESSAGE << "text";
    VM_WARNING << "second";
    EXPECT_EQ(TempFolder::Read(path), "14:05:09:07 : text\r\n14:05:09:07 : second\r\n");
    // The record still reaches the later sinks and the debugger output.
    EXPECT_EQ(capture.records.size(), 2u);
    EXPECT_NE(capture.output.find("text"), std::string::npos);
}

TEST_F(FileSink, AppendsToAnExistingFileAndRecreatesADeletedOne)
{
    TestSupport::LogCapture capture;
    folder.Write("player.log", "earlier\r\n");
    VM_MESSAGE << "a";
    EXPECT_EQ(TempFolder::Read(path), "earlier\r\n14:05:09:07 : a\r\n");
    std::remove(path.c_str());
    VM_MESSAGE << "b";
    EXPECT_EQ(TempFolder::Read(path), "14:05:09:07 : b\r\n");
}

TEST_F(FileSink, EmptyMessagesAndNamesWriteNothing)
{
    TestSupport::LogCapture capture;
    VM_MESSAGE << "";
    EXPECT_EQ(TempFolder::Read(path), "");
    SetLogFileName("");
    VM_MESSAGE << "dropped";
    EXPECT_EQ(TempFolder::Read(path), "");
}

TEST_F(FileSink, UnopenableFileLosesOnlyThatCopy)
{
    TestSupport::LogCapture capture;
    SetLogFileName(folder / "missing-folder/player.log");
    VM_MESSAGE << "kept";
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST(ConsoleSink, FirstLineBreakThenMessagesEndedLfCr)
{
    TestSupport::LogCapture capture;
    ResetConsoleFirstLine();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ConsoleLogSink(0, "f", 1, "", "one"));
    EXPECT_FALSE(ConsoleLogSink(1, "f", 2, "", "two"));
    EXPECT_FALSE(ConsoleLogSink(2, "f", 3, "c", ""));
    // Not a terminal here: no colour codes.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\rone\n\rtwo\n\r");
}

} // namespace
} // namespace Vellamorph::FXApplication
