#include "Platform/System/DebugOutput.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

TEST(DebugOutput, RedirectsAndRestores)
{
    std::string seen;
    auto previous = Platform::SetDebugOutputHandler([&](std::string_view t) { seen.append(t); });
    Platform::DebugOutput("abc");
    Platform::SetDebugOutputHandler(previous);
    testing::internal::CaptureStderr();
    Platform::DebugOutput("def");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "def");
    EXPECT_EQ(seen, "abc");
}
