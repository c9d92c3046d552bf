#pragma once
// Runs a modal dialog. With a display it is a small GTK window built from the template;
// ShowDialogWindow returns when the handler ends the dialog (Escape and the close button
// press the control with id 2). Without one nothing ever waits for a user: the caller
// answers for the user through AnswerDialogWithoutWindow.
#include "Platform/Dialog/DialogTemplate.h"

#include <cstdint>
#include <functional>

namespace Vellamorph::Platform {

class DialogHandler;
class DialogModel;

// Whether a dialog window can be shown: a display is set and GTK opens it.
bool CanShowDialogWindow();

// Initialises the dialog's state, then presses the control `buttonId` as a user would.
// Answers the end code, or 0 when the handler did not end the dialog.
int32_t AnswerDialogWithoutWindow(const DialogTemplate& dialogTemplate, DialogHandler& handler, int32_t buttonId);

// Shows the window and runs its loop until the handler ends the dialog; the end code, or
// 0 when no window could be made.
int32_t ShowDialogWindow(const DialogTemplate& dialogTemplate, DialogHandler& handler);

// Test hook: called once the window is on screen, with the model as the window shows it,
// and again after each click it asked for: a nonzero answer is the id of a button or check
// box to click, 0 leaves the window to the user.
using DialogShownHook = std::function<int32_t(const DialogModel& dialog)>;
void SetDialogShownHook(DialogShownHook hook);

} // namespace Vellamorph::Platform
