#pragma once
// The description of a modal dialog as a resource script gives it: caption, font and size
// in dialog units, and its controls with their ids, texts and rectangles in dialog units.
// Texts use the resource form: '&' marks the mnemonic and "&&" stands for one '&'.
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Platform {

enum class DialogControlKind { GroupBox, Label, DropDownList, CheckBox, PushButton, DefaultPushButton };

struct DialogControl {
    int32_t id = -1;  // -1 for static controls nobody addresses
    DialogControlKind kind = DialogControlKind::Label;
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct DialogTemplate {
    std::string caption;
    std::string font;
    int32_t fontSize = 8;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<DialogControl> controls;
};

// The resource text as shown: "&&" becomes '&', a single '&' (the mnemonic mark) goes.
std::string DialogDisplayText(const std::string& resourceText);

} // namespace Vellamorph::Platform
