#include "Platform/Dialog/DialogModel.h"

namespace Vellamorph::Platform {

std::string DialogDisplayText(const std::string& resourceText)
{
    std::string shown;
    for (size_t i = 0; i < resourceText.size(); ++i) {
        if (resourceText[i] == '&') {
            if (i + 1 < resourceText.size() && resourceText[i + 1] == '&')
                shown += resourceText[++i];
            continue;
        }
        shown += resourceText[i];
    }
    return shown;
}

DialogModel::DialogModel(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate), m_title(dialogTemplate.caption)
{
    for (const DialogControl& control : m_template.controls)
        if (control.id >= 0)
            m_controls[control.id];
}

DialogModel::ControlState* DialogModel::Find(int32_t id)
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

const DialogModel::ControlState* DialogModel::Find(int32_t id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

int32_t DialogModel::AddListItem(int32_t id, const std::string& text)
{
    ControlState* state = Find(id);
    if (!state)
        return -1;
    state->items.push_back(text);
    return static_cast<int32_t>(state->items.size() - 1);
}

int32_t DialogModel::GetListCount(int32_t id) const
{
    const ControlState* state = Find(id);
    return state ? static_cast<int32_t>(state->items.size()) : -1;
}

std::string DialogModel::GetListItem(int32_t id, int32_t index) const
{
    const ControlState* state = Find(id);
    if (!state || index < 0 || static_cast<size_t>(index) >= state->items.size())
        return std::string();
    return state->items[static_cast<size_t>(index)];
}

bool DialogModel::SetListSelection(int32_t id, int32_t index)
{
    ControlState* state = Find(id);
    if (!state)
        return false;
    if (index < 0 || static_cast<size_t>(index) >= state->items.size()) {
        state->selection = -1;
        return false;
    }
    state->selection = index;
    return true;
}

int32_t DialogModel::GetListSelection(int32_t id) const
{
    const ControlState* state = Find(id);
    return state ? state->selection : -1;
}

void DialogModel::SetChecked(int32_t id, bool checked)
{
    if (ControlState* state = Find(id))
        state->checked = checked;
}

bool DialogModel::IsChecked(int32_t id) const
{
    const ControlState* state = Find(id);
    return state && state->checked;
}

void DialogModel::SetEnabled(int32_t id, bool enabled)
{
    if (ControlState* state = Find(id))
        state->enabled = enabled;
}

bool DialogModel::IsEnabled(int32_t id) const
{
    const ControlState* state = Find(id);
    return state && state->enabled;
}

void DialogModel::EndDialog(int32_t code)
{
    m_ended = true;
    m_endCode = code;
}

} // namespace Vellamorph::Platform
