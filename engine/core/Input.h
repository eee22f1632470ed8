#pragma once

#include <cstddef>
#include <deque>

#include <glm/vec2.hpp>

namespace engine {

// The pointer and keyboard as the game polls them, fed by the platform layer
// (or a headless driver) and kept for one frame. Screen points are pixels with
// the origin at the top-left corner.
class Input {
public:
    static glm::vec2 mousePosition() { return position_; }
    // True during the frame in which the primary pointer went down / up.
    static bool GetMouseButtonDown() { return down_; }
    static bool GetMouseButtonUp() { return up_; }
    static bool GetMouseButton() { return held_; }
    // Mouse wheel movement during this frame, in notches (y > 0: away from
    // the player, that is up; x > 0: right).
    static glm::vec2 mouseScrollDelta() { return scroll_; }
    // Keys by their lower-case letter ('e').
    static bool GetKey(char key);
    // True during the frame in which the back key went down: Escape on a
    // desktop, the system back key on a phone.
    static bool GetBackDown() { return back_; }

    static glm::vec2 screenSize() { return screen_; }
    static void SetScreenSize(glm::vec2 size) { screen_ = size; }

    // A pointer event as the window or a driver saw it.
    struct PointerEvent {
        enum class Kind { Move, Down, Up, Scroll };
        Kind kind = Kind::Move;
        // Screen point (Move, Down, Up).
        glm::vec2 point{0.f};
        // Wheel notches (Scroll).
        glm::vec2 notches{0.f};
    };
    // The one way in for pointer events, real or driven: queued in the order
    // they came and handed over by DeliverQueued.
    static void Queue(const PointerEvent& e) { queue_.push_back(e); }
    // Hands queued events to the pointer state in order, at most one press
    // or release a frame: what comes after it waits for the next frame. So a
    // press and its release that come within one frame are polled in two,
    // the press where it went down and with the interface as it was then,
    // before its release (which may close the page under it) is seen. The
    // main loop calls it as a frame starts, the window after reading its
    // events; calling it again in a frame is harmless.
    static void DeliverQueued();
    // Events queued and not yet handed over.
    static size_t QueuedCount() { return queue_.size(); }

    // Direct feeding, from the platform layer or a test.
    static void PointerMove(glm::vec2 p) { position_ = p; }
    static void PointerDown(glm::vec2 p);
    static void PointerUp(glm::vec2 p);
    static void SetKey(char key, bool held);
    // Adds to this frame's wheel movement.
    static void Scroll(glm::vec2 notches) { scroll_ += notches; }
    static void PressBack() { back_ = true; }

    // Clears the per-frame flags; the main loop calls it at the end of a frame.
    static void EndFrame() {
        down_ = false;
        up_ = false;
        scroll_ = glm::vec2(0.f);
        back_ = false;
        edgeDelivered_ = false;
    }
    static void Reset();

private:
    static inline glm::vec2 position_{0.f};
    static inline glm::vec2 screen_{1080.f, 1920.f};
    static inline glm::vec2 scroll_{0.f};
    static inline bool down_ = false;
    static inline bool up_ = false;
    static inline bool held_ = false;
    static inline bool back_ = false;
    static inline bool keys_[26] = {};
    static inline std::deque<PointerEvent> queue_;
    // A queued press or release was handed over this frame.
    static inline bool edgeDelivered_ = false;
};

}  // namespace engine
