#pragma once

#include <nlohmann/json.hpp>

// The economy's figures of a play study, from its data (kind "play"), over
// the games that finished: the return (coins won at the front per coin
// dropped) by ten-minute spans and from minute 10 to the end, the front's
// wins against the sides' losses, the share of time below kLowCoins and at
// 0, the longest wait at 0, whether the player ran low in the first 30
// minutes, the balance at minute 3, and coins and level at the end; each
// figure of a game also as its spread across games (median, 10 % and 90 %,
// lowest and highest). A figure the data cannot give (a game too short for
// it, samples of a game that did not record it) is null.
class PlayFigures {
public:
    static constexpr double kSpanMinutes = 10.0;
    // The return that counts is from this minute on: the first minutes are a
    // new player's generous start.
    static constexpr double kSettledMinute = 10.0;
    static constexpr int kLowCoins = 20;
    // Running low is looked for up to this minute.
    static constexpr double kLowByMinute = 30.0;
    // The start's balance is looked at this minute.
    static constexpr double kStartMinute = 3.0;
    static constexpr int kStartCoins = 100;
    // A wait at 0 longer than this is too long.
    static constexpr double kLongWaitSeconds = 120.0;

    static nlohmann::json Of(const nlohmann::json& data);

    // Median, 10 % and 90 % (linear between ranks), lowest, highest and n of
    // the numbers among `values` (nulls left out); nulls when there is none.
    static nlohmann::json Spread(const nlohmann::json& values);
};
