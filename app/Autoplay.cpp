#include "app/Autoplay.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "game/board/BoardLayout.h"

void Autoplay::Step() {
    if (pressed_) {
        engine::Input::PointerUp(engine::Input::mousePosition());
        pressed_ = false;
    }
    untilNext_ -= engine::Time::DeltaTime();
    if (untilNext_ > 0.f)
        return;
    untilNext_ = interval_;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam)
        return;
    // Spread across the tray in a fixed pattern, slightly varied per pass, so
    // the pile builds evenly as a player's would.
    static constexpr float kLanes[] = {-2.6f, 0.4f, -1.2f, 2.2f, -0.4f, 1.3f, -2.0f, 2.8f, 0.f};
    const float x = BoardLayout::kCentreX + kLanes[taps_ % 9] * 0.95f;
    const float z = -9.f + static_cast<float>((taps_ / 9) % 3) * 1.5f;
    const glm::vec3 s =
        cam->WorldToScreenPoint({x, BoardLayout::kFloorTopY, z}, engine::Input::screenSize());
    engine::Input::PointerDown({s.x, s.y});
    pressed_ = true;
    ++taps_;
}
