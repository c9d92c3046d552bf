#pragma once
// The state of a dialog's controls while it is open, kept apart from any toolkit: list
// items and selection, check marks, enabled flags, the caption and the end code. Dialog
// logic reads and writes it as it would send control messages; a window mirrors it. A
// request on an id the template does not have does nothing and answers -1, false or empty.
#include "Platform/Dialog/DialogTemplate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellamorph::Platform {

class DialogModel {
public:
    explicit DialogModel(const DialogTemplate& dialogTemplate);

    const DialogTemplate& GetTemplate() const { return m_template; }
    bool HasControl(int32_t id) const { return m_controls.count(id) != 0; }

    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }

    // The new item's index, -1 for an unknown control.
    int32_t AddListItem(int32_t id, const std::string& text);
    int32_t GetListCount(int32_t id) const;
    std::string GetListItem(int32_t id, int32_t index) const;
    // An index outside the list clears the selection (and answers false).
    bool SetListSelection(int32_t id, int32_t index);
    int32_t GetListSelection(int32_t id) const;

    void SetChecked(int32_t id, bool checked);
    bool IsChecked(int32_t id) const;
    void SetEnabled(int32_t id, bool enabled);
    bool IsEnabled(int32_t id) const;

    void EndDialog(int32_t code);
    bool HasEnded() const { return m_ended; }
    int32_t GetEndCode() const { return m_endCode; }

private:
    struct ControlState {
        std::vector<std::string> items;
        int32_t selection = -1;
        bool checked = false;
        bool enabled = true;
    };
    ControlState* Find(int32_t id);
    const ControlState* Find(int32_t id) const;

    DialogTemplate m_template;
    std::map<int32_t, ControlState> m_controls;
    std::string m_title;
    bool m_ended = false;
    int32_t m_endCode = 0;
};

} // namespace Vellamorph::Platform
