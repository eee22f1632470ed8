#include "game/state/LevelCurve.h"

#include <algorithm>
#include <cmath>

LevelCurve& LevelCurve::instance() {
    static LevelCurve manager;
    return manager;
}

int LevelCurve::Curve(int level) {
    const int b = std::max(3, 10 - level / 5);
    return static_cast<int>(
        std::ceil(std::log(level + 1.0) / std::log(static_cast<double>(b)) * 100.0));
}

float LevelCurve::GetTager(int level) const {
    return static_cast<float>(Curve(level));
}

int LevelCurve::GetLevelUpCoin(int level) const {
    return std::max(20, static_cast<int>(Curve(level) * 0.5));
}
