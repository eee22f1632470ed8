#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class ToggleGroup;

// An on/off switch flipped by a click; its check mark object is active
// exactly while it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the value changes. In a group that does not
    // allow switching off, switching off the toggle that is on is refused.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    GameObject* graphic() const { return graphic_.Get(); }
    void SetGraphic(GameObject* checkMark);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& data) override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Apply(bool on, bool notify);

    bool isOn_ = false;
    Ref<GameObject> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace engine::ui
