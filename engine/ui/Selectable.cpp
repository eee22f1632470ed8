/*
 * Tracks whether the control is held and shows it as a press scale on its UIRect. Lifting the
 * pointer, disabling the component and switching interactable off all end in Release, which sets
 * the scale back to 1 only if a press was in effect.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void Selectable::Awake() {
    rectTransform();
}

UIRect* Selectable::rectTransform() const {
    // Looked up on first use, so callers that come before Awake get the rect too.
    if (!rect_)
        rect_ = UIRect::Of(*gameObject());
    return rect_;
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on)
        Release();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(rectTransform());
}

void Selectable::SetPressedScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.f)
        return;
    pressedScale_ = scale;
    if (pressed_)
        rectTransform()->SetPressScale(scale);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pressed_ = true;
    rectTransform()->SetPressScale(pressedScale_);
}

void Selectable::OnPointerUp(PointerEventData&) {
    Release();
}

void Selectable::OnDisable() {
    Release();
}

void Selectable::Release() {
    if (!pressed_)
        return;
    pressed_ = false;
    rectTransform()->SetPressScale(1.f);
}

}  // namespace engine::ui
