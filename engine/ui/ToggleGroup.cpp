/*
 * Turning one toggle on switches the others off through their own SetIsOn, so their check marks
 * and listeners follow.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine::ui {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allow = allowSwitchOff_;
    allowSwitchOff_ = true;
    // A copy, because listeners run by SetIsOn can add or remove toggles during the loop.
    const std::vector<Toggle*> copy = toggles_;
    for (Toggle* t : copy)
        t->SetIsOn(false);
    allowSwitchOff_ = allow;
}

void ToggleGroup::Add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end())
        toggles_.push_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::NotifyOn(Toggle* t) {
    const bool allow = allowSwitchOff_;
    allowSwitchOff_ = true;
    const std::vector<Toggle*> copy = toggles_;
    for (Toggle* other : copy)
        if (other != t && other->isOn())
            other->SetIsOn(false);
    allowSwitchOff_ = allow;
}

void ToggleGroup::OnDestroy() {
    // Resets each link directly: SetGroup would call Remove and erase from toggles_ in the middle
    // of this loop.
    for (Toggle* t : toggles_)
        t->group_.Reset();
    toggles_.clear();
}

}  // namespace engine::ui
