#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

// What a game's --timeline file says: its samples, each cut to the fields the
// lab's data keeps, and the closing line's counts.
class TimelineFile {
public:
    // The sample fields, in the order the data and samples.csv keep them.
    static constexpr const char* kFields[] = {
        "t",        "coins", "cash",   "level",          "xp",          "dropped",
        "won",      "lost",  "slot",   "features",       "bonus_games", "videos",
        "calendar", "shop",  "quests", "level_up",       "offline",     "regen",
        "gift",     "low_s", "zero_s", "longest_zero_s", "min_coins"};

    // Reads `text`, one JSON object a line. Strict: an Error naming the line
    // when one is not such an object or lacks a field, and when the closing
    // line is missing. Lenient (a run that died): such lines are skipped.
    static engine::Result<TimelineFile> Parse(std::string_view text, bool strict);

    // Sample objects, oldest first.
    nlohmann::json samples = nlohmann::json::array();
    // From the closing line; empty objects and null when there is none.
    nlohmann::json features = nlohmann::json::object();
    nlohmann::json bonusGames = nlohmann::json::object();
    nlohmann::json ranOutAt = nullptr;
    bool ended = false;
};
