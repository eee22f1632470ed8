/*
 * Value changes go through Apply, which stores the new state before it sets the check mark, tells
 * the group and fires the event, so listeners of siblings being switched off already see this
 * toggle on.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::SetGraphic(GameObject* checkMark) {
    graphic_ = checkMark;
    if (checkMark)
        checkMark->SetActive(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        old->Remove(this);
    group_ = group;
    if (group) {
        group->Add(this);
        if (isOn_)
            group->NotifyOn(this);
    }
}

void Toggle::SetIsOn(bool on) {
    Apply(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Apply(on, false);
}

void Toggle::Apply(bool on, bool notify) {
    if (on == isOn_)
        return;
    ToggleGroup* g = group_.Get();
    // NotifyOn and SetAllTogglesOff set allowSwitchOff for the length of their loops, so this
    // refusal does not stop them.
    if (!on && g && !g->allowSwitchOff())
        return;
    isOn_ = on;
    if (GameObject* mark = graphic_.Get())
        mark->SetActive(on);
    if (on && g)
        g->NotifyOn(this);
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get())
        g->Remove(this);
}

}  // namespace engine::ui
