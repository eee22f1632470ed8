#pragma once

namespace engine::detail {

// The part of the screen the page's system bars and rounded corners cover,
// in CSS pixels (the window's units) from each edge: the browser's env(safe-area-inset-*)
// where the game runs in one, none elsewhere.
struct PageInsets {
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    float left = 0.f;
};
PageInsets PageSafeArea();

}  // namespace engine::detail
