#pragma once

// The level curve: experience targets and level-up bonuses.
class LevelCurve {
public:
    static LevelCurve& instance();

    // Experience needed to leave `level`.
    float GetTager(int level) const;
    // Coin bonus shown for the level just reached; at least 20.
    int GetLevelUpCoin(int level) const;

private:
    LevelCurve() = default;
    static int Curve(int level);
};
