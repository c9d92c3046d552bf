#include "Platform/System/DebugOutput.h"
#include "Platform/Window/DesktopDpi.h"
#include "Platform/Window/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::Platform {
namespace {

TEST(DesktopDpi, HeadlessAnswersTheDesktopDefault)
{
    // No video subsystem has been started in this test program.
    EXPECT_EQ(GetDesktopDpiX(), 96);
}

TEST(DesktopDpi, APinnedAnswerWinsUntilRemoved)
{
    SetDesktopDpiOverride(144);
    EXPECT_EQ(GetDesktopDpiX(), 144);
    SetDesktopDpiOverride(0);
    EXPECT_EQ(GetDesktopDpiX(), 96);
}

TEST(MessageBox, ErrorBoxesAreLoggedAndReturnAtOnce)
{
    std::string seen;
    DebugOutputHandler previous = SetDebugOutputHandler([&](std::string_view t) { seen.append(t); });
    ShowErrorMessageBox("Error", "Unable to load referenced project");
    SetDebugOutputHandler(previous);
    EXPECT_EQ(seen, "Error: Unable to load referenced project\n");
}

} // namespace
} // namespace Vellamorph::Platform
