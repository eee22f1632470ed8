#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine::ui {

// The pointer as game code polls it: where it is, whether it is held, and
// whether it went down or up during the current frame (Time::FrameCount()).
// Fed by EventSystem's PointerDown / PointerMove / PointerUp.
class PointerInput {
public:
    glm::vec2 position() const { return position_; }
    glm::vec2 pressPosition() const { return pressPosition_; }
    bool isPressed() const { return pressed_; }
    bool PressedThisFrame() const;
    bool ReleasedThisFrame() const;

    void OnDown(glm::vec2 position);
    void OnMove(glm::vec2 position);
    void OnUp(glm::vec2 position);
    void Reset();

private:
    glm::vec2 position_{0.f};
    glm::vec2 pressPosition_{0.f};
    bool pressed_ = false;
    int64_t downFrame_ = -1;
    int64_t upFrame_ = -1;
};

}  // namespace engine::ui
