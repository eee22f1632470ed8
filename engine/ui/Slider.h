#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class UIRect;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue set by pressing or dragging along
// the slider. The fill rect's anchors follow the value (it grows from the
// start side) and so does the handle's; both are optional.
class Slider final : public Selectable,
                     public IInitializePotentialDragHandler,
                     public IDragHandler {
public:
    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); fires
    // onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A reversed range is put in order; the value is clamped into it.
    void SetRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    UIRect* fillRect() const { return fill_.Get(); }
    void SetFillRect(UIRect* fill);
    UIRect* handleRect() const { return handle_.Get(); }
    void SetHandleRect(UIRect* handle);

    UIEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(glm::vec2 screen);

    float value_ = 0.f;
    float min_ = 0.f;
    float max_ = 1.f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<UIRect> fill_;
    Ref<UIRect> handle_;
};

}  // namespace engine::ui
