#pragma once

#include <array>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/DateTime.h"
#include "game/rules/DailyQuest.h"
#include "game/state/GameEvents.h"
#include "game/state/GameMgr.h"
#include "game/state/GameSave.h"
#include "game/state/MeterCounts.h"

// The object that owns the running game: it boots the game scene, holds the
// save record, and is the one way to credit and debit coins, cash, tickets,
// props and experience.
class GameSession : public arcade::GameMgr<GameSession> {
public:
    std::unique_ptr<GameSave> Info;
    // The record of the running game, or null before it exists.
    static GameSave* ExistingInfo();
    // The running game's meter, or null before the record exists.
    static PlayerMeter* ExistingMeter();
    bool IsPause = false;
    // Seconds of the 2x winnings window.
    int BonusTime = 8;
    // The daily quest, taken up at the game's start; the board's pieces, the
    // boosts and the videos count toward it.
    DailyQuest dailyQuest;

    // A spend (value <= 0) the balance cannot cover returns false and changes
    // nothing; a spend is counted on the meter as coins dropped. A win owes
    // value x multiplier coins of `source` in a save and flies them to the
    // counter, each counted under `source` as it lands.
    bool AddCoin(int value, const glm::vec3& origin, MeterSource source);
    // A win (value > 0) owes the flights' cash in a save, as AddCoin does.
    bool AddCash(float value, const glm::vec3& origin, const std::string& type, float multiple);
    // A page's credit, booked at once and counted under `source`.
    void AddCoinUI(int value, const glm::vec3& origin, const glm::vec3& pos,
                   engine::Transform* parent, std::function<void()> done, MeterSource source);
    void AddCashUI(int value, const glm::vec3& origin, const glm::vec3& pos,
                   engine::Transform* parent, std::function<void()> done);
    void AddPropCount(int index, int count);
    void AddFlipCardCount(int value);
    bool AddScratchCardCount(int value, const glm::vec3& origin, bool isAnim);
    bool AddSpinWheelCount(int value, const glm::vec3& origin, bool isAnim);
    // A level gained owes its bonus in the save that stores the level.
    void AddXP(float value);

    // What is owed to the player is in the record until it is credited. A
    // page offering a reward owes it when it opens; a flight's chips each
    // credit their share and take it off in one save, so a game ended at any
    // moment pays the rest at its next start.
    // Adds to what is owed; the caller saves it with what earned it.
    void OweCoins(MeterSource source, int coins);
    void OweCash(float cash);
    // Takes off what is owed a credit the caller books next, in its save.
    void TakeOwedCoins(MeterSource source, int coins);
    void TakeOwedCash(float cash);
    // Flies coins (cash) already owed to the HUD counter.
    void FlyOwedCoins(MeterSource source, int coins, const glm::vec3& origin);
    void FlyOwedCash(float cash, const glm::vec3& origin, const std::string& type);
    // Coins of `source` owed and not yet flying: what its page offers.
    int CoinsOffered(MeterSource source) const;
    // Flies the offered coins of `source` `times` over (a video doubles) to
    // the counter; what the video or the 2x window adds is owed first, in
    // the save before the flight.
    void PayOffered(MeterSource source, int times, const glm::vec3& origin);
    // Level-up coins owed and not yet flying: what the level-up page offers.
    int LevelUpCoinsOffered() const { return CoinsOffered(MeterSource::LevelUp); }
    void PayLevelUp(int times, const glm::vec3& origin) {
        PayOffered(MeterSource::LevelUp, times, origin);
    }
    // Where what a previous run left owed flies from: the middle of the tray.
    static constexpr glm::vec3 kOwedOrigin{-14.f, 0.f, -5.f};
    void Bonus2XCoin();
    void PowerUp();
    // Tells the counters to show the balances as they stand (coinsChanged
    // and cashChanged), after a change made straight to the record.
    void PublishBalances();

    void ReadyProp();
    bool UseProp(bool free);
    void RanFreeProp();
    void FeatureHugeBlast();
    void Hammer();
    void Shake();

    void SetGamePause(bool b);

    void Update() override;

    int PropIndex() const { return _propIndex; }
    int PropValue() const { return _propValue; }
    bool IsReadyProp() const { return _isReadyProp; }
    int Multiple() const { return _multiple; }
    int PauseCount() const { return _pause; }
    float RegenTime() const { return _time; }
    bool IsTimeHidden() const { return _isTime; }

    void LoadGame() override;
    void StartGame() override;

protected:
    void AgainGame() override {}
    void NextGame() override {}
    void LastGame() override {}
    void BackMenu() override {}
    void OnRewardedVideoWatched() override;

private:
    // A flight of owed coins (cash) has landed on its counter.
    void LandCoins(MeterSource source, int coins);
    void LandCash(float amount);
    // Owes the offline coins for the time since the previous run's last
    // save: when the record loads, before any save of this run rewrites the
    // time, and again at the start for the time the start took.
    void OweOfflineCoins();
    // Pays what a previous run left owed.
    void PayOwed();
    void AddPropProgress();
    void RefreshPropProgress();
    // A ticket credit or debit: the count clamps at 0 on a debit; a credit
    // with isAnim flies `chip` to the menu button and is published on landing.
    bool AddTickets(int& count, int value, const glm::vec3& origin, bool isAnim, const char* chip);
    // A page's credit, already added: saved, `chip` flies from `origin` to
    // `pos` under `parent`, and a second later `done` runs and `changed` is
    // published.
    void CreditedOnPage(const std::string& chip, const glm::vec3& origin, const glm::vec3& pos,
                        engine::Transform* parent, std::function<void()> done,
                        Publisher<> GameEvents::*changed);

    int _propValue = 0;
    int _propIndex = -1;
    bool _isReadyProp = false;
    int _multiple = 1;
    int _pause = 0;
    float _time = 30.f;
    float _valueTime = 0.f;
    bool _isTime = false;
    // Owed coins (cash) sent flying and not landed; only this run's flights.
    std::array<int, kMeterSources> _flying{};
    float _cashFlying = 0.f;
    // The offline coins this start owes, which its page offers rather than
    // paying them with what a previous run left.
    int _offlineOffer = 0;
    // The last save of the previous run.
    engine::DateTime _leftAt;
};
