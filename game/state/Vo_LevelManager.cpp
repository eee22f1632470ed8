/*
 * Derives level targets and coin bonuses from one logarithmic curve.
 */
#include "game/state/Vo_LevelManager.h"

#include <algorithm>
#include <cmath>

Vo_LevelManager& Vo_LevelManager::instance() {
    static Vo_LevelManager manager;
    return manager;
}

int Vo_LevelManager::Curve(int level) {
    // The base drops by one every five levels, down to 3; level 1 gives log10(2) * 100, rounded up
    // to 31.
    const int b = std::max(3, 10 - level / 5);
    return static_cast<int>(
        std::ceil(std::log(level + 1.0) / std::log(static_cast<double>(b)) * 100.0));
}

float Vo_LevelManager::GetTager(int level) const {
    return static_cast<float>(Curve(level));
}

int Vo_LevelManager::GetLevelUpCoin(int level) const {
    return std::max(20, static_cast<int>(Curve(level) * 0.5));
}
