#pragma once
// The logic of a modal dialog: initialisation once the controls exist, then one call per
// command (a button pressed, a check box clicked). The answer says whether it was handled;
// the handler ends the dialog through the model.
#include <cstdint>

namespace Vellamorph::Platform {

class DialogModel;

class DialogHandler {
public:
    virtual bool OnInit(DialogModel& dialog) = 0;
    virtual bool OnCommand(DialogModel& dialog, int32_t controlId) = 0;

protected:
    ~DialogHandler() = default;
};

} // namespace Vellamorph::Platform
