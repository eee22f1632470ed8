#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/board/BoardLayout.h"

class GameSettings;

// The parts of the board's shape that are ours to choose and tune, read from
// the game's settings so the balance lab can try another board without a
// build. Everything else of the plan is fixed in BoardLayout.
struct BoardShape {
    // Where the fixed side rails end towards the front edge: behind it the
    // pile is held along the tray, in front of it the gutters are open.
    float sideRailFrontZ = BoardLayout::kSideRailFrontZ;
    // The rails' top: a pile higher than this spills over them.
    float sideRailTopY = BoardLayout::kSideRailTopY;
    // Half the tray's width about its centre line.
    float halfWidth = BoardLayout::kHalfWidth;

    struct Parameter {
        std::string_view key;
        float BoardShape::*field;
        float lo, hi;
        std::string_view what;
    };
    // Every tunable number: its settings key, its range and what it is.
    static const std::vector<Parameter>& Parameters();

    // The values in `settings`; one outside its range keeps the default and
    // adds a line naming it to `problems`.
    static BoardShape FromSettings(const GameSettings& settings,
                                   std::vector<std::string>* problems = nullptr);
    // The installed settings' shape (out-of-range values logged once each).
    static BoardShape Current();
};
