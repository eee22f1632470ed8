#include "app/Timeline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/PlayerModel.h"
#include "engine/core/JsonWriter.h"
#include "game/board/BoardStats.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/PlayerMeter.h"

namespace {

// The sample's field for each credit source, in the meter's order.
constexpr std::pair<const char*, MeterSource> kSources[] = {
    {"features", MeterSource::Features}, {"bonus_games", MeterSource::BonusGames},
    {"videos", MeterSource::Videos},     {"calendar", MeterSource::Calendar},
    {"shop", MeterSource::Shop},         {"quests", MeterSource::Quests},
    {"level_up", MeterSource::LevelUp},  {"offline", MeterSource::Offline},
    {"regen", MeterSource::Regen},       {"gift", MeterSource::Gift},
};

}  // namespace

engine::Result<std::unique_ptr<Timeline>> Timeline::Open(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw for a missing path; that case goes on to fopen, which
    // creates the file.
    if (std::filesystem::is_directory(path, ec))
        return engine::Error{path + " is a folder"};
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return engine::Error{"cannot write " + path + ": " + std::strerror(errno)};
    // The constructor is private, so std::make_unique cannot reach it. From here the Timeline owns
    // the file and Closer closes it.
    return std::unique_ptr<Timeline>(new Timeline(f));
}

std::map<std::string, int> Timeline::FeaturesWon() {
    std::map<std::string, int> out;
    for (const auto& [pool, n] : BoardStats::WonByPool())
        if (pool.starts_with("Vo_Feature"))
            out[pool] = n;
    return out;
}

void Timeline::Watch(double t) {
    const GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    // The balance held since the last frame counts for the time between.
    if (hadCoins_ && watchedAt_ && t > *watchedAt_) {
        const double dt = t - *watchedAt_;
        if (coinsBefore_ < kLowCoins)
            lowSeconds_ += dt;
        if (coinsBefore_ < 1) {
            zeroSeconds_ += dt;
            zeroStretch_ += dt;
            longestZero_ = std::max(longestZero_, zeroStretch_);
        }
    }
    const int coins = info->CoinAmount;
    // A new player holds none until the first-run tip pays; that is no wait.
    hadCoins_ = hadCoins_ || coins > 0;
    if (coins > 0)
        zeroStretch_ = 0.0;
    if (hadCoins_)
        minCoins_ = minCoins_ ? std::min(*minCoins_, coins) : coins;
    coinsBefore_ = coins;
    watchedAt_ = t;
}

void Timeline::Step(double t, const PlayerModel* player) {
    if (finished_)
        return;
    Watch(t);
    if (lastAt_ && t < *lastAt_ + kEvery - 1e-6)
        return;
    Write(t, player, false);
}

void Timeline::Finish(double t, const PlayerModel* player) {
    if (finished_)
        return;
    Watch(t);
    Write(t, player, true);
    finished_ = true;
}

void Timeline::Write(double t, const PlayerModel* player, bool last) {
    lastAt_ = t;
    const GameSave* info = GameSession::ExistingInfo();
    const TraySpawner* spawner = TraySpawner::Instance.Get();
    engine::JsonWriter w;
    // Credits by source from the player's meter, counted from the run's
    // first sample so that a save's earlier play is left out.
    const PlayerMeter* meter = GameSession::ExistingMeter();
    const MeterCounts now = meter ? meter->AllTime() : MeterCounts{};
    if (!base_)
        base_ = now;
    w.BeginObject();
    w.Key("t").Double(t);
    w.Key("coins").Int(info ? info->CoinAmount : 0);
    w.Key("cash").Float(info ? info->CashAmount : 0.f);
    w.Key("level").Int(info ? info->Level : 0);
    w.Key("xp").Float(info ? info->Xp : 0.f);
    w.Key("dropped").Int(spawner ? spawner->DroppedCount() : 0);
    // Coins credited at the front, with the double-coin boost: what the
    // player got back, not the pieces that fell.
    w.Key("won").Int(
        static_cast<int>(now.Gained(MeterSource::Front) - base_->Gained(MeterSource::Front)));
    w.Key("lost").Int(BoardStats::Total(BoardStats::LostByPool()));
    w.Key("slot").Int(static_cast<int>(now.slot - base_->slot));
    for (const auto& [key, source] : kSources)
        w.Key(key).Int(static_cast<int>(now.Gained(source) - base_->Gained(source)));
    w.Key("low_s").Double(lowSeconds_);
    w.Key("zero_s").Double(zeroSeconds_);
    w.Key("longest_zero_s").Double(longestZero_);
    // Before the player's first coin there is no lowest balance to speak of.
    w.Key("min_coins");
    if (minCoins_)
        w.Int(*minCoins_);
    else
        w.Null();
    minCoins_.reset();
    // Apart from the sample's fields, whose "features" and "bonus_games" are
    // coin counts.
    if (last) {
        w.Key("end").BeginObject();
        w.Key("features").BeginObject();
        for (const auto& [pool, n] : FeaturesWon())
            w.Key(pool).Int(n);
        w.EndObject();
        w.Key("bonus_games").BeginObject();
        if (player)
            for (const auto& [game, n] : player->BonusGames())
                w.Key(game).Int(n);
        w.EndObject();
        w.Key("ran_out_at");
        if (player && player->RanOutAt())
            w.Double(*player->RanOutAt());
        else
            w.Null();
        w.EndObject();
    }
    w.EndObject();
    std::fprintf(file_.get(), "%s\n", w.str().c_str());
    std::fflush(file_.get());
}
