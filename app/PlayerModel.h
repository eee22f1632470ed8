#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "app/Autoplay.h"
#include "app/PointerPress.h"

namespace engine::ui {
class Button;
}

// Plays as a person would, for the balance lab. The pages over the board and
// the taps are the autoplay's (same presses, same controls); on top of it the
// player taps in spells with short breaks between them, fires a ready prop
// when the tray holds enough pieces for it to matter, opens the daily
// calendar once a local day and the shop when its free gift is due, and stops
// tapping when out of coins until a coin has regenerated. Every press takes
// the real input path; its choices come from its own generator.
class PlayerModel {
public:
    explicit PlayerModel(uint64_t seed = 1);
    void Seed(uint64_t seed);

    // Called once per frame after input is polled. Without `mayPress` it
    // only finishes its own presses (another driver has the pointer).
    void Step(bool mayPress = true);
    bool Pressing() const { return press_.Active() || autoplay_.Pressing(); }

    int Taps() const { return autoplay_.Taps(); }
    int PropsFired() const { return propsFired_; }
    // Seconds of game time since the first step.
    double Clock() const { return clock_; }
    // The first second (of Clock) the player had coins and then too few to
    // tap, or none.
    std::optional<double> RanOutAt() const { return ranOutAt_; }
    // Waiting for coins to regenerate.
    bool OutOfCoins() const { return outOfCoins_; }
    bool OnBreak() const { return breakLeft_ > 0.f; }
    // Bonus games played: flip_cards (a flip-card page opened), scratch_card
    // and spin_wheel (a ticket spent).
    const std::map<std::string, int>& BonusGames() const { return bonusGames_; }

    static constexpr float kTapInterval = 0.4f;
    // Seconds of tapping between breaks, and of a break.
    static constexpr float kSpellMin = 25.f;
    static constexpr float kSpellMax = 90.f;
    static constexpr float kBreakMin = 2.f;
    static constexpr float kBreakMax = 10.f;
    // Pieces on the tray before a prop is worth firing.
    static constexpr int kUsefulPieces = 40;
    // Seconds between looks at the HUD for something to take.
    static constexpr float kGlanceEvery = 1.f;
    // The start-up pages settle before the calendar is opened.
    static constexpr float kSettleSeconds = 6.f;

private:
    void Watch();
    // Starts a press of the player's own on the bare board; false when
    // nothing is worth it now.
    bool TakeInitiative();
    bool Press(const engine::ui::Button* button);
    bool WantsToTap();
    float Uniform(float lo, float hi);

    Autoplay autoplay_;
    std::mt19937_64 rng_;
    PointerPress press_;
    double clock_ = 0.0;
    float spellLeft_ = 0.f;
    float breakLeft_ = 0.f;
    float glance_ = 0.f;
    bool hadCoins_ = false;
    bool outOfCoins_ = false;
    std::optional<double> ranOutAt_;
    int calendarDay_ = -1;
    int propsFired_ = 0;
    int scratchTickets_ = -1;
    int spinTickets_ = -1;
    const void* seenPage_ = nullptr;
    std::map<std::string, int> bonusGames_{
        {"flip_cards", 0}, {"scratch_card", 0}, {"spin_wheel", 0}};
};
