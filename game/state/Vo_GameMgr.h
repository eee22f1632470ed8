#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/DateTime.h"
#include "game/state/GameMgr.h"
#include "game/state/MeterCounts.h"
#include "game/state/Vo_SaveInfo.h"

class Vo_DetailQuestPanel;

// The object that owns the running game: it boots the game scene, holds the
// save record, and is the one way to credit and debit coins, cash, tickets,
// props and experience.
class Vo_GameMgr : public Zorl::GameMgr<Vo_GameMgr> {
public:
    std::unique_ptr<Vo_SaveInfo> Info;
    // The record of the running game, or null before it exists.
    static Vo_SaveInfo* ExistingInfo();
    // The running game's meter, or null before the record exists.
    static PlayerMeter* ExistingMeter();
    bool IsPause = false;
    // Seconds of the 2x winnings window.
    int BonusTime = 8;
    // The daily quest's page, taken up at the game's start; the board's
    // pieces, the boosts and the videos count toward it through this.
    engine::Ref<Vo_DetailQuestPanel> detailQuestPanel;

    // A spend (value <= 0) the balance cannot cover returns false and changes
    // nothing; a spend is counted on the meter as coins dropped. A win flies
    // value x multiplier coins to the counter, each counted under `source`
    // when it lands.
    bool AddCoin(int value, const glm::vec3& origin, MeterSource source);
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
    // Level-up coins owed and not yet flying: what the level-up page offers.
    int LevelUpCoinsOffered() const;
    // Flies the offered level-up coins `times` over (a video doubles) to the
    // counter. What the video or the 2x window adds is owed first, in the
    // save before the flight; each landing credits its coins and takes them
    // off what is owed in one save, so an end mid-flight leaves the rest owed.
    void PayLevelUp(int times, const glm::vec3& origin);
    void Bonus2XCoin();
    void PowerUp();
    void RefreshAllCoinUI();
    void RefreshAllCashUI();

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
    // A coin (or `amount` of cash) flight has landed on its counter.
    void LandCoin(MeterSource source);
    void LandLevelUpCoins(int coins);
    // Pays the level-up coins a previous run left owed.
    void PayOwedLevelUp();
    void LandCash(float amount);
    void AddPropProgress();
    void RefreshPropProgress();
    // A ticket credit or debit: the count clamps at 0 on a debit; a credit
    // with isAnim flies `chip` to the menu button and refreshes on landing.
    bool AddTickets(int& count, int value, const glm::vec3& origin, bool isAnim, const char* chip,
                    void (Vo_GameMgr::*refresh)());
    // A page's credit, already added: saved, `chip` flies from `origin` to
    // `pos` under `parent`, and a second later `done` and `refresh` run.
    void CreditedOnPage(const std::string& chip, const glm::vec3& origin, const glm::vec3& pos,
                        engine::Transform* parent, std::function<void()> done,
                        void (Vo_GameMgr::*refresh)());
    void RefreshScratchTickets();
    void RefreshSpinTickets();
    void CheckOfflineBonus();

    int _propValue = 0;
    int _propIndex = -1;
    bool _isReadyProp = false;
    int _multiple = 1;
    int _pause = 0;
    float _time = 30.f;
    float _valueTime = 0.f;
    bool _isTime = false;
    // Level-up coins sent flying and not landed; only this run's flights.
    int _levelUpFlying = 0;
    // The last save of the previous run: saves made while the game starts
    // (--coins, the daily quest's first draw) rewrite OnlineTime, and the
    // offline coins must still count from the time the player left.
    engine::DateTime _leftAt;
};
