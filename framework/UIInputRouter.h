#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {
class MainLoop;
}

namespace arcade {

// Feeds the UI event system from the game's pointer state (engine::Input),
// so that one press reaches both the interface and the board's polling.
class UIInputRouter {
public:
    // Adds Route() to the loop's Input phase.
    static void Install(engine::MainLoop& loop);
    // Hands this frame's press, movement, release and wheel movement to the
    // event system.
    // Each press and release is handed over once however often this runs in
    // a frame, so a driver that feeds engine::Input may call it right after.
    static void Route();
    // Forgets the pointer state (tests and a fresh run).
    static void Reset();

private:
    static inline glm::vec2 last_{0.f};
    static inline bool held_ = false;
    static inline int64_t downFrame_ = -1;
    static inline int64_t upFrame_ = -1;
    static inline int64_t scrollFrame_ = -1;
};

}  // namespace arcade
