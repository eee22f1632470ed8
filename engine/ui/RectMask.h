#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class UIRect;

// Clips its element and everything below it to the element's rect: nothing
// is drawn outside it, and a press outside it reaches nothing below it.
// Masks nest (the clip is the overlap of all of them). The clip is the
// rect's screen bounds, so it is meant for elements that are not turned.
class RectMask final : public Component {
public:
    // The screen rect (pixels, y down) that the enabled masks at and above
    // `rect` leave visible; empty when none clips it. An empty overlap is a
    // zero-sized rect.
    static std::optional<Rect> ScreenClip(const UIRect* rect);
    // The overlap of two screen rects; zero-sized when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);

    void Awake() override;
    void OnDestroy() override;

private:
    UIRect* rect_ = nullptr;
};

}  // namespace engine::ui
