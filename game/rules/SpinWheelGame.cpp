#include "game/rules/SpinWheelGame.h"

#include "engine/core/Random.h"

int SpinWheelGame::CellFor(bool cash, int r) {
    if (r < 0)
        return 0;
    for (const Row& row : kRows)
        if (r < row.upTo)
            return cash ? row.cashCell : row.coinCell;
    return 0;
}

SpinWheelGame::Draws SpinWheelGame::Draw() {
    Draws d;
    d.cash = engine::Random::Range(0, 2) == 0;
    d.r = engine::Random::Range(0, kRolls);
    // Cash cells are the even ones, coin cells the odd ones.
    d.inner = 2 * engine::Random::Range(0, 6) + (d.cash ? 0 : 1);
    return d;
}
