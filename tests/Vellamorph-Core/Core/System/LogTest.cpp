#include "Vellamorph-Core/Core/System/Log.h"

#include "Platform/System/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

std::vector<std::string> g_calls;

bool SinkA(int, const std::string&, int, const std::string&, const std::string&)
{
    g_calls.push_back("A");
    return false;
}
bool SinkB(int, const std::string&, int, const std::string&, const std::string&)
{
    g_calls.push_back("B");
    return true;
}
std::string g_condition;
bool SinkCondition(int, const std::string&, int, const std::string& condition, const std::string&)
{
    g_condition = condition;
    return false;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        Core::SetLogSink(nullptr);
        Core::RemoveLogSink(nullptr);
        Platform::SetDebugOutputHandler([this](std::string_view t) { output.append(t); });
    }
    void TearDown() override
    {
        Platform::SetDebugOutputHandler({});
        Core::SetLogSink(nullptr);
        Core::RemoveLogSink(nullptr);
    }
    std::string output;
};

struct FallbackCase {
    int level;
    const char* expected;
};

class LogFallback : public LogTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LogFallback, WritesLevelFormat)
{
    { Core::LogMessage(GetParam().level, "src/a", 12, "cond").Stream() << "x"; }
    EXPECT_EQ(output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, LogFallback,
                         ::testing::Values(FallbackCase{0, "x\n"}, FallbackCase{1, "src/a(12): WARNING: x\n"},
                                           FallbackCase{2, "src/a(12): ASSERT: x\n"}, FallbackCase{3, "x\n"},
                                           FallbackCase{7, ""}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LogTest, EmptyAssertionStillPrintsItsHead)
{
    { Core::LogMessage(2, "f", 3, "false"); }
    EXPECT_EQ(output, "f(3): ASSERT: \n");
}

TEST_F(LogTest, ConsumingSinkStopsDispatch)
{
    Core::AddLogSink(SinkA);
    Core::AddLogSink(SinkB);
    VM_WARNING << "hello";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(output, "");

    g_calls.clear();
    Core::SetLogSink(SinkB);
    Core::AddLogSink(SinkA);
    VM_WARNING << "hello";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));
}

TEST_F(LogTest, RegistryKeepsFirst256)
{
    for (int i = 0; i < 300; ++i)
        Core::AddLogSink(SinkA);
    VM_MESSAGE << "m";
    EXPECT_EQ(g_calls.size(), 256u);
}

TEST_F(LogTest, RemoveDropsEveryRegistrationKeepingOrder)
{
    Core::AddLogSink(SinkA);
    Core::AddLogSink(SinkCondition);
    Core::AddLogSink(SinkA);
    Core::AddLogSink(SinkB);
    Core::AddLogSink(SinkA);
    Core::RemoveLogSink(SinkA);
    VM_MESSAGE << "m";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));
}

TEST_F(LogTest, ConditionReachesSinksOnly)
{
    Core::AddLogSink(SinkCondition);
    { Core::LogMessage(2, "r.cpp", 9, "m_refCount>0").Stream() << "bad"; }
    EXPECT_EQ(g_condition, "m_refCount>0");
    EXPECT_EQ(output, "r.cpp(9): ASSERT: bad\n");
}

TEST_F(LogTest, AssertMacroLogsOnlyOnFailureAndContinues)
{
    int reached = 0;
    VM_ASSERT(1 + 1 == 2) << "never";
    VM_ASSERT(reached == 1) << "failed " << 42;
    reached = 1;
    EXPECT_EQ(reached, 1);
    EXPECT_NE(output.find("): ASSERT: failed 42\n"), std::string::npos);
    EXPECT_NE(output.find("LogTest.cpp("), std::string::npos);
}

} // namespace
