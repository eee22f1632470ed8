#include "game/state/LevelCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelManagerTest, CurveRows) {
    struct Row {
        int level;
        float target;
        int bonus;
    };
    const Row rows[] = {{1, 31, 20},    {2, 48, 24},    {4, 70, 35},    {5, 82, 41},
                        {8, 100, 50},   {10, 116, 58},  {20, 170, 85},  {25, 203, 101},
                        {30, 248, 124}, {35, 327, 163}, {50, 358, 179}, {100, 421, 210}};
    auto& m = LevelCurve::instance();
    for (const Row& r : rows) {
        EXPECT_EQ(m.GetTager(r.level), r.target) << "level " << r.level;
        EXPECT_EQ(m.GetLevelUpCoin(r.level), r.bonus) << "level " << r.level;
    }
}

}  // namespace
