#include "game/rules/ScratchCardGame.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Random.h"
#include "framework/GameTool.h"

namespace {

int DrawPrize() {
    return ScratchCardGame::moneys[static_cast<size_t>(
        engine::Random::Range(0, ScratchCardGame::kWinningPrizes))];
}

}  // namespace

ScratchCardGame::Card ScratchCardGame::Deal(int count) {
    const int k = std::clamp(count, 2, 97);
    Card c;
    const std::vector<int> p = arcade::GameTool::RandomTheNum(99);
    c.numbers.assign(p.begin(), p.begin() + k);
    c.prizes.assign(static_cast<size_t>(k), 0);
    const int outcome = engine::Random::Range(0, static_cast<int>(kMatchesByDraw.size()));
    switch (kMatchesByDraw[static_cast<size_t>(outcome)]) {
        case 1: {
            const int m = engine::Random::Range(0, k);
            const int slot = engine::Random::Range(0, 2);
            c.winning[static_cast<size_t>(slot)] = c.numbers[static_cast<size_t>(m)];
            c.winning[static_cast<size_t>(1 - slot)] = p[static_cast<size_t>(k)];
            c.matches.push_back(m);
            break;
        }
        case 2: {
            const std::vector<int> q = arcade::GameTool::RandomTheNum(k);
            c.winning = {c.numbers[static_cast<size_t>(q[0])],
                         c.numbers[static_cast<size_t>(q[1])]};
            c.matches = {q[0], q[1]};
            break;
        }
        default:
            c.winning = {p[static_cast<size_t>(k)], p[static_cast<size_t>(k) + 1]};
            break;
    }
    for (int m : c.matches) {
        const int v = DrawPrize();
        c.prizes[static_cast<size_t>(m)] = v;
        c.money += v;
    }
    for (int i = 0; i < k; ++i)
        if (std::find(c.matches.begin(), c.matches.end(), i) == c.matches.end())
            c.prizes[static_cast<size_t>(i)] = moneys[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(moneys.size())))];
    return c;
}
