#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, the one
// that is on cannot be switched off by a click.
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();

    void OnDestroy() override;

private:
    friend class Toggle;
    void Add(Toggle* t);
    void Remove(Toggle* t);
    // Switches every other toggle off.
    void NotifyOn(Toggle* t);

    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
