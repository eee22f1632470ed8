#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

// A push button: onPointerDown fires at the press, onClick at a release over
// the button. A button that is not interactable still takes the events that
// reach it (they go no further up) but fires nothing and does not press down.
class Button final : public Selectable, public IPointerClickHandler {
public:
    static constexpr float kPressedScale = 0.95f;

    Button() : Selectable(kPressedScale) {}

    UIEvent<> onClick;
    UIEvent<> onPointerDown;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine::ui
