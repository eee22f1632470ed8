#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "game/state/MeterCounts.h"

class PlayerModel;

// The run's course for the balance lab: one JSON object a line, a sample of
// the balances, the board's counts and the coins credited by source (the
// meter's, since the first sample) every kEvery seconds of game time and
// one at the end, which also carries, under "end", the feature and
// bonus-game counts and when the player ran out of coins (ran_out_at, null
// when it never did or no player played). Each line is flushed as it is written,
// so a run that dies keeps the samples it reached. The balance is also watched
// every frame, from the first frame the player holds a coin: the seconds
// spent below kLowCoins and at 0 so far, the longest stretch at 0 so far and
// the lowest balance since the last sample.
class Timeline {
public:
    static constexpr double kEvery = 10.0;
    // A balance below this is running low.
    static constexpr int kLowCoins = 20;

    // Creates (or empties) `path`; an Error saying why when it cannot be
    // written.
    static engine::Result<std::unique_ptr<Timeline>> Open(const std::string& path);

    // `t` is game seconds since the run began. Writes a sample when one is
    // due (the first at once).
    void Step(double t, const PlayerModel* player);
    // The closing line; later calls write nothing.
    void Finish(double t, const PlayerModel* player);

    // Won pieces whose pool is a feature, by pool name.
    static std::map<std::string, int> FeaturesWon();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    explicit Timeline(std::FILE* file) : file_(file) {}
    void Write(double t, const PlayerModel* player, bool last);
    // The frame's balance into the low and zero counts.
    void Watch(double t);

    std::unique_ptr<std::FILE, Closer> file_;
    std::optional<double> lastAt_;
    std::optional<MeterCounts> base_;
    bool finished_ = false;
    std::optional<double> watchedAt_;
    bool hadCoins_ = false;
    int coinsBefore_ = 0;
    double lowSeconds_ = 0.0, zeroSeconds_ = 0.0, zeroStretch_ = 0.0, longestZero_ = 0.0;
    std::optional<int> minCoins_;
};
