#pragma once

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

namespace arcade {
class ViewPage;
}

// How the autoplay plays the scratch cards and the prize wheel through their
// pages: it buys a card with a ticket, scratches it in strokes across the
// cover, collects (now and then doubling for a video), spins with a ticket,
// waits out the spin and collects; with no ticket left it closes the page
// (or, now and then, takes the video card or spin). It goes to the games
// through the HUD's menu when a ticket is waiting.
class AutoplayScratchWheel {
public:
    struct Move {
        enum class Kind { Wait, Press, Drag };
        Kind kind = Kind::Wait;
        glm::vec2 from{0.f}, to{0.f};  // screen points
        int frames = 0;
        bool video = false;
        // Seconds before the next move on the same page.
        float pause = 0.f;
    };

    // The next move on `page`, or nothing when the page is neither game's.
    // `roll` draws uniformly in [0, 1) from the autoplay's own generator; it
    // is drawn from only for these games' pages, so other pages' answers
    // keep their sequence.
    std::optional<Move> Next(arcade::ViewPage* page, const std::function<double()>& roll);
    // On the bare board, `dt` seconds after the last call: the HUD's menu
    // button when a ticket waits and the games were not visited lately.
    std::optional<Move> FromBoard(float dt);

    static constexpr int kStrokes = 7;
    static constexpr int kStrokeFrames = 10;
    static constexpr double kVideoChance = 0.2;
    // Seconds of board play between visits to the games.
    static constexpr float kVisitEvery = 20.f;

private:
    std::optional<Move> Scratch(arcade::ViewPage* page, double roll);
    std::optional<Move> Wheel(arcade::ViewPage* page, double roll);
    std::optional<Move> Menu(arcade::ViewPage* page);
    int stroke_ = 0;
    float sinceVisit_ = 0.f;
};
