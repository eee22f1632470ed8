/*
 * Finds the stage from stored marks and turns it into a chance: 90 at stage 1, 10 at stage 5, then
 * 5 up to stage 10.
 */
#include "game/state/PuzzleStage.h"

#include <algorithm>
#include <cstdio>

#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

int PuzzleStage::Current() {
    auto& store = engine::Storage::Prefs();
    char key[32];
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(key, sizeof key, "fix_puzzle_start_%05d", n);
        if (!store.HasKey(key))
            return n;
    }
    return kFinished;
}

int PuzzleStage::PrizeChance(int stage) {
    if (stage >= kFinished)
        return 110;
    return std::max(5, 110 - 20 * stage);
}

// Rolls end at 99, so the finished stage's 110 always passes.
bool PuzzleStage::PrizeStands(int stage, int level, int roll) {
    const int minLevel = stage >= kFinished ? 1 : 6;
    return roll < PrizeChance(stage) && level >= minLevel;
}
