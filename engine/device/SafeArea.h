#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"

namespace engine {

// How far something reaches in from each edge.
struct SafeAreaInsets {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;

    bool operator==(const SafeAreaInsets&) const = default;
};

// The screen's safe area: how far notches, rounded corners and system bars
// reach into the window from each of its edges, in window units (the units of
// the window's size: screen points, CSS pixels in a browser). The platform
// sets them whenever it learns them, at any time (SDL2 on desktop reports
// none; the browser feeds CSS env(safe-area-inset-*); --safe-area gives them
// for tests and screenshots); the UI lays itself out again when they change.
// The window says where the game's viewport lies in it, so that the UI gets
// only the part of the insets that reaches into the viewport. Main thread only.
class SafeArea {
public:
    // Negative and non-finite insets count as none.
    static void SetInsets(const SafeAreaInsets& insets);
    static SafeAreaInsets Insets() { return insets_; }

    // Where the game is drawn: the viewport's offset from the window's
    // top-left and its size, in window units, and how many viewport pixels a
    // window unit is. Until a window says so the viewport is the window, one
    // pixel a unit (headless runs and tests). Bad values are ignored.
    static void SetViewport(glm::vec2 offset, glm::vec2 size, glm::vec2 windowSize,
                            float pixelsPerUnit);
    // The insets that reach into the game's viewport, in its pixels.
    static SafeAreaInsets ViewportPixels();

    // Changes whenever ViewportPixels() may have changed.
    static uint64_t Version() { return version_; }
    // No insets and no viewport (tests).
    static void Reset();

    // "L,T,R,B": four numbers of 0 or more, as --safe-area takes them.
    [[nodiscard]] static Result<SafeAreaInsets> Parse(const std::string& text);

private:
    struct Viewport {
        glm::vec2 offset{0.f};
        glm::vec2 size{0.f};
        glm::vec2 window{0.f};
        float pixelsPerUnit = 1.f;
    };
    static inline SafeAreaInsets insets_;
    static inline std::optional<Viewport> viewport_;
    static inline uint64_t version_ = 1;
};

}  // namespace engine
