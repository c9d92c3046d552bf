#include "Platform/Dialog/DialogHandler.h"
#include "Platform/Dialog/DialogModel.h"
#include "Platform/Dialog/ModalDialog.h"

#include "tests/Support/XvfbDisplay.h"

#include <gtest/gtest.h>

namespace Vellamorph::Platform {
namespace {

DialogTemplate SmallTemplate()
{
    DialogTemplate t;
    t.caption = "Resource caption";
    t.width = 120;
    t.height = 60;
    t.controls = {{-1, DialogControlKind::GroupBox, "Video", 2, 2, 116, 34},
                  {10, DialogControlKind::DropDownList, "", 6, 8, 100, 40},
                  {11, DialogControlKind::CheckBox, "Key && Fill", 6, 22, 50, 10},
                  {12, DialogControlKind::DropDownList, "", 60, 22, 50, 40},
                  {1, DialogControlKind::DefaultPushButton, "&Run", 6, 40, 40, 14},
                  {2, DialogControlKind::PushButton, "E&xit", 60, 40, 40, 14}};
    return t;
}

// Fills the lists, and greys list 12 out while check box 11 is clear.
class Handler : public DialogHandler {
public:
    bool OnInit(DialogModel& dialog) override
    {
        dialog.SetTitle("Run time caption");
        dialog.AddListItem(10, "first");
        dialog.AddListItem(10, "second");
        dialog.SetListSelection(10, 1);
        dialog.AddListItem(12, "key");
        dialog.SetEnabled(12, false);
        return true;
    }
    bool OnCommand(DialogModel& dialog, int32_t id) override
    {
        commands.push_back(id);
        if (id == 11)
            dialog.SetEnabled(12, dialog.IsChecked(11));
        if (id == 1 || id == 2)
            dialog.EndDialog(id);
        return true;
    }
    std::vector<int32_t> commands;
};

// GTK keeps its first display for the life of the process: one X server serves every test.
bool StartSharedDisplay(std::string& reason)
{
    static TestSupport::XvfbDisplay xvfb;
    static std::string failure;
    static const bool started = xvfb.Start(failure);
    reason = failure;
    return started;
}

class DialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!StartSharedDisplay(reason))
            GTEST_SKIP() << reason;
        setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_TRUE(CanShowDialogWindow());
    }
    void TearDown() override { SetDialogShownHook(nullptr); }
};

TEST_F(DialogWindow, ShowsTheModelAndEndsOnRun)
{
    Handler handler;
    std::vector<std::string> seen;
    int step = 0;
    SetDialogShownHook([&](const DialogModel& dialog) -> int32_t {
        seen.push_back(dialog.GetTitle() + " " + std::to_string(dialog.GetListSelection(10)) + " " +
                       (dialog.IsChecked(11) ? "checked" : "clear") + " " +
                       (dialog.IsEnabled(12) ? "enabled" : "grey"));
        return ++step == 1 ? 11 : 1;  // click the check box, then Run
    });
    EXPECT_EQ(ShowDialogWindow(SmallTemplate(), handler), 1);
    EXPECT_EQ(handler.commands, (std::vector<int32_t>{11, 1}));
    EXPECT_EQ(seen, (std::vector<std::string>{"Run time caption 1 clear grey", "Run time caption 1 checked enabled"}));
}

TEST_F(DialogWindow, ExitEndsWithTwo)
{
    Handler handler;
    SetDialogShownHook([](const DialogModel&) -> int32_t { return 2; });
    EXPECT_EQ(ShowDialogWindow(SmallTemplate(), handler), 2);
    EXPECT_EQ(handler.commands, (std::vector<int32_t>{2}));
}

} // namespace
} // namespace Vellamorph::Platform
