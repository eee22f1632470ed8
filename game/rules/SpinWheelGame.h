#pragma once

#include <array>

// The prize wheel's rules: twelve cells of amounts, cash on the even cells
// and coins on the odd ones, and the draws of one spin.
class SpinWheelGame {
public:
    // The amount on each cell.
    static constexpr std::array<int, 12> _target{2, 50, 1, 250, 5, 10, 3, 20, 4, 25, 6, 50};

    // The outer cell that r (0..99) lands on for a cash or a coin spin; an r
    // outside 0..99 counts as the table's rest (cell 0).
    static int CellFor(bool cash, int r);
    // The r-table: r below upTo (and at or above the row before) lands on
    // the row's cell; r past the last row lands on cell 0.
    struct Row {
        int upTo, cashCell, coinCell;
    };
    static constexpr std::array<Row, 6> kRows{
        {{50, 2, 5}, {90, 0, 7}, {95, 6, 9}, {96, 8, 11}, {97, 4, 1}, {98, 10, 3}}};
    static constexpr int kRolls = 100;
    // One spin's draws: a fair toss for cash or coins, r uniform in 0..99,
    // and an inner cell of the same type.
    struct Draws {
        bool cash = false;
        int r = 0;
        int inner = 0;
    };
    // A spin's draws on the shared generator.
    static Draws Draw();
};
