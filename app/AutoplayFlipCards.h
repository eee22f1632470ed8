#pragma once

namespace engine::ui {
class UIRect;
}

class FlipCardPanel;

// How the autoplay plays the flip-card game through its page: PLAY on the
// intro box, three picks among the face-down cards, then play on (about half
// the time, when the cash covers it, below the top grade) or claim, open the
// chest and collect. Every choice is a control a press at its centre
// reaches; `roll` is a draw of 0 ... 1 from the autoplay's own generator.
class AutoplayFlipCards {
public:
    // The control to press now, or null while the page animates.
    static const engine::ui::UIRect* Choose(const FlipCardPanel& page, double roll);

    static constexpr double kPlayOnChance = 0.5;
};
