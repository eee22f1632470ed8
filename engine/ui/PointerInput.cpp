/*
 * Keeps the latest pointer state and stamps each press and release with the frame number, so the
 * per-frame queries are plain comparisons that lapse by themselves once the frame count moves on.
 */
#include "engine/ui/PointerInput.h"

#include "engine/core/Time.h"

namespace engine::ui {

bool PointerInput::PressedThisFrame() const {
    return downFrame_ == Time::FrameCount();
}

bool PointerInput::ReleasedThisFrame() const {
    return upFrame_ == Time::FrameCount();
}

void PointerInput::OnDown(glm::vec2 position) {
    position_ = position;
    pressPosition_ = position;
    pressed_ = true;
    downFrame_ = Time::FrameCount();
}

void PointerInput::OnMove(glm::vec2 position) {
    position_ = position;
}

void PointerInput::OnUp(glm::vec2 position) {
    position_ = position;
    pressed_ = false;
    upFrame_ = Time::FrameCount();
}

void PointerInput::Reset() {
    *this = PointerInput();
}

}  // namespace engine::ui
