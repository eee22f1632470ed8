/*
 * Fires the press and click events while the button is interactable, after Selectable handles the
 * press.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        onPointerDown.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        onClick.Invoke();
}

}  // namespace engine::ui
