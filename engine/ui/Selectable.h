#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

class UIRect;

// Base of the controls: the interactable switch (with the CanvasGroups
// above), and the pressed look, a scale about the pivot while held.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own switch and every CanvasGroup above that has a say.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // Scale while held; 1 shows no pressed look.
    float pressedScale() const { return pressedScale_; }
    void SetPressedScale(float scale);

    UIRect* rectTransform() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Awake() override;
    void OnDisable() override;

protected:
    explicit Selectable(float pressedScale = 1.f) : pressedScale_(pressedScale) {}
    void Release();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    float pressedScale_;
    mutable UIRect* rect_ = nullptr;
};

}  // namespace engine::ui
