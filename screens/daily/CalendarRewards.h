#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

// One calendar slot's reward; each slot pays only the fields its kind uses.
struct CalendarReward {
    int coin = 0;
    int cash = 0;
    int prop1_Hammer = 0;
    int prop2_Bomb = 0;
    int prop3_Shake = 0;
};

// The 14 rewards of the daily calendar, from data/daily_rewards.json (built
// into the game).
class CalendarRewards {
public:
    static constexpr int kSlots = 14;
    std::vector<CalendarReward> rewards;

    // A JSON object whose "rewards" lists exactly 14 slots, each with the five
    // fields as whole numbers from 0 up. An Error names the slot (from 1) and
    // the field that is wrong.
    static engine::Result<CalendarRewards> Parse(const std::string& text);
    // The table built into the game, parsed on first use; null, with the
    // reason logged once, when it does not parse.
    static const CalendarRewards* Shipped();
};
