#include "engine/core/Input.h"

namespace engine {

bool Input::GetKey(char key) {
    if (key >= 'A' && key <= 'Z')
        key = static_cast<char>(key - 'A' + 'a');
    // The range test guards the index: 'E' becomes 'e', slot 4; '1' reads as not held.
    return key >= 'a' && key <= 'z' && keys_[key - 'a'];
}

void Input::SetKey(char key, bool held) {
    if (key >= 'A' && key <= 'Z')
        key = static_cast<char>(key - 'A' + 'a');
    if (key >= 'a' && key <= 'z')
        keys_[key - 'a'] = held;
}

void Input::PointerDown(glm::vec2 p) {
    position_ = p;
    down_ = true;
    held_ = true;
}

void Input::PointerUp(glm::vec2 p) {
    position_ = p;
    up_ = true;
    held_ = false;
}

void Input::DeliverQueued() {
    while (!queue_.empty() && !edgeDelivered_) {
        const PointerEvent e = queue_.front();
        queue_.pop_front();
        switch (e.kind) {
            case PointerEvent::Kind::Move:
                PointerMove(e.point);
                break;
            case PointerEvent::Kind::Down:
                PointerDown(e.point);
                edgeDelivered_ = true;
                break;
            case PointerEvent::Kind::Up:
                PointerUp(e.point);
                edgeDelivered_ = true;
                break;
            case PointerEvent::Kind::Scroll:
                Scroll(e.notches);
                break;
        }
    }
}

void Input::Reset() {
    position_ = glm::vec2(0.f);
    screen_ = glm::vec2(1080.f, 1920.f);
    scroll_ = glm::vec2(0.f);
    down_ = up_ = held_ = back_ = false;
    queue_.clear();
    edgeDelivered_ = false;
    for (bool& k : keys_)
        k = false;
}

}  // namespace engine
