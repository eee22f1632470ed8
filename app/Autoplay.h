#pragma once

#include <cstdint>
#include <random>

#include "app/AutoplayScratchWheel.h"
#include "app/PointerPress.h"

namespace arcade {
class ViewPage;
}
namespace engine::ui {
class UIRect;
}

// Plays as a player would. A page open over the board (the top-most one of
// the pop-up and top layers that takes presses) is answered first, after a
// short pause as a player reads it: its primary button (object name
// BtnCollect), now and then its video button (BtnVideo) instead, or its close
// control (BtnClose) when it has neither; a page with none of them showing
// (an ad counting down, the loading page) is waited out. The flip-card game
// is played through its own controls (AutoplayFlipCards). The HUD's first-run
// tip is answered by its button. Otherwise it taps the tray at a steady rate,
// at spread points of the drop zone cast through the board camera. Every
// press takes the real input path. Its choices come from its own generator,
// so they never shift the game's random sequence.
class Autoplay {
public:
    explicit Autoplay(float interval = 0.35f, uint64_t seed = 1)
        : interval_(interval), rng_(seed) {}
    void Seed(uint64_t seed) { rng_.seed(seed); }

    // Called once per frame after input is polled. Without `mayPress` it
    // only finishes its own press (another driver has the pointer).
    void Step(bool mayPress = true);
    // A press of the autoplay is down.
    bool Pressing() const { return press_.Active(); }
    int Taps() const { return taps_; }
    // Presses of pages' controls and of the first-run tip.
    int PagePresses() const { return pagePresses_; }
    int VideoPresses() const { return videoPresses_; }

    // The page the autoplay answers now, or null when none is over the board.
    static arcade::ViewPage* TopPage();

    // Seconds it waits before answering a page, and how often it takes the
    // video.
    static constexpr float kThinkMin = 0.6f;
    static constexpr float kThinkMax = 1.4f;
    static constexpr double kVideoChance = 0.2;

private:
    // Answers the page over the board; false when there is none.
    bool AnswerPage();
    bool PlayMove(const AutoplayScratchWheel::Move& move);
    // Presses `control` (none: waits) and thinks again; true.
    bool PressOn(const engine::ui::UIRect* control);
    bool PressGuideTip();
    void TapTray();
    double Roll();

    float interval_;
    float untilNext_ = 0.f;
    std::mt19937_64 rng_;
    PointerPress press_;
    AutoplayScratchWheel scratchWheel_;
    const arcade::ViewPage* seen_ = nullptr;
    float think_ = 0.f;
    int taps_ = 0;
    int pagePresses_ = 0;
    int videoPresses_ = 0;
};
