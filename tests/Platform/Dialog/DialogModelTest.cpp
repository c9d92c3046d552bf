#include "Platform/Dialog/DialogHandler.h"
#include "Platform/Dialog/DialogModel.h"
#include "Platform/Dialog/ModalDialog.h"

#include <gtest/gtest.h>

namespace Vellamorph::Platform {
namespace {

DialogTemplate SmallTemplate()
{
    DialogTemplate t;
    t.caption = "Resource caption";
    t.width = 100;
    t.height = 60;
    t.controls = {{-1, DialogControlKind::Label, "Pick:", 4, 4, 30, 8},
                  {10, DialogControlKind::DropDownList, "", 40, 4, 50, 40},
                  {11, DialogControlKind::CheckBox, "Key && Fill", 4, 20, 50, 10},
                  {1, DialogControlKind::DefaultPushButton, "&Run", 4, 40, 40, 14},
                  {2, DialogControlKind::PushButton, "E&xit", 50, 40, 40, 14}};
    return t;
}

TEST(DialogModel, ListsKeepItemsAndSelection)
{
    DialogModel model(SmallTemplate());
    EXPECT_EQ(model.GetTitle(), "Resource caption");
    EXPECT_EQ(model.GetListSelection(10), -1);
    EXPECT_EQ(model.AddListItem(10, "a"), 0);
    EXPECT_EQ(model.AddListItem(10, "b"), 1);
    EXPECT_EQ(model.GetListCount(10), 2);
    EXPECT_TRUE(model.SetListSelection(10, 1));
    EXPECT_EQ(model.GetListItem(10, model.GetListSelection(10)), "b");
    EXPECT_FALSE(model.SetListSelection(10, 2));
    EXPECT_EQ(model.GetListSelection(10), -1);
    EXPECT_EQ(model.GetListItem(10, 5), "");
}

TEST(DialogModel, UnknownControlsAnswerNothing)
{
    DialogModel model(SmallTemplate());
    EXPECT_FALSE(model.HasControl(-1));  // static labels are not addressable
    EXPECT_EQ(model.AddListItem(99, "x"), -1);
    EXPECT_EQ(model.GetListCount(99), -1);
    model.SetChecked(99, true);
    EXPECT_FALSE(model.IsChecked(99));
    EXPECT_FALSE(model.IsEnabled(99));
}

TEST(DialogModel, ChecksEnablesAndEnd)
{
    DialogModel model(SmallTemplate());
    EXPECT_TRUE(model.IsEnabled(11));
    model.SetChecked(11, true);
    model.SetEnabled(10, false);
    EXPECT_TRUE(model.IsChecked(11));
    EXPECT_FALSE(model.IsEnabled(10));
    EXPECT_FALSE(model.HasEnded());
    model.EndDialog(2);
    EXPECT_TRUE(model.HasEnded());
    EXPECT_EQ(model.GetEndCode(), 2);
}

TEST(DialogDisplayText, DropsMnemonicsAndUndoublesAmpersands)
{
    EXPECT_EQ(DialogDisplayText("&Run"), "Run");
    EXPECT_EQ(DialogDisplayText("E&xit"), "Exit");
    EXPECT_EQ(DialogDisplayText("Key && Fill"), "Key & Fill");
    EXPECT_EQ(DialogDisplayText("trailing&"), "trailing");
}

// Records what it was asked and ends on the buttons.
class RecordingHandler : public DialogHandler {
public:
    bool OnInit(DialogModel& dialog) override
    {
        calls.push_back(0);
        dialog.AddListItem(10, "only");
        dialog.SetListSelection(10, 0);
        return true;
    }
    bool OnCommand(DialogModel& dialog, int32_t id) override
    {
        calls.push_back(id);
        if (id == 1 || id == 2)
            dialog.EndDialog(id);
        seenSelection = dialog.GetListSelection(10);
        return true;
    }
    std::vector<int32_t> calls;
    int32_t seenSelection = -2;
};

TEST(AnswerDialogWithoutWindow, InitialisesThenPressesTheButton)
{
    RecordingHandler handler;
    EXPECT_EQ(AnswerDialogWithoutWindow(SmallTemplate(), handler, 1), 1);
    EXPECT_EQ(handler.calls, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(handler.seenSelection, 0);
}

TEST(AnswerDialogWithoutWindow, ACommandThatDoesNotEndAnswersZero)
{
    RecordingHandler handler;
    EXPECT_EQ(AnswerDialogWithoutWindow(SmallTemplate(), handler, 11), 0);
}

TEST(ShowDialogWindow, WithoutADisplayNoWindowIsMade)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(CanShowDialogWindow());
    RecordingHandler handler;
    EXPECT_EQ(ShowDialogWindow(SmallTemplate(), handler), 0);
    EXPECT_TRUE(handler.calls.empty());
}

} // namespace
} // namespace Vellamorph::Platform
