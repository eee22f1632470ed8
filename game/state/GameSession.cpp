#include "game/state/GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/BoardLayout.h"
#include "game/board/PusherPlate.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TraySpawner.h"
#include "game/rules/OfflineCoins.h"
#include "game/state/GameEvents.h"
#include "game/state/GameScreens.h"
#include "game/state/LevelCurve.h"
#include "localisation/LanguageManager.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/VLevelTotal.h"

namespace {

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

// A flight of owed coins or cash never takes more chips than this (a
// damaged or edited record may owe any amount); above it each chip carries
// a share.
constexpr int kMaxOwedChips = 1000;
// Cash owed below this is float dust from adding and taking off tenths.
constexpr float kCashDust = 1e-3f;

int Saturated(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Adds `value` to a stored count, saturating at the int's limits, so a
// balance near the top stays there instead of wrapping to a debt (the
// stored form keeps its 32-bit integers). Returns what was added.
int Credit(int& count, int value) {
    const int next = Saturated(static_cast<int64_t>(count) + value);
    const int added = static_cast<int>(static_cast<int64_t>(next) - count);
    count = next;
    return added;
}

}  // namespace

GameSave* GameSession::ExistingInfo() {
    GameSession* mgr = Existing();
    return mgr ? mgr->Info.get() : nullptr;
}

PlayerMeter* GameSession::ExistingMeter() {
    GameSave* info = ExistingInfo();
    return info ? &info->Meter() : nullptr;
}

void GameSession::LoadGame() {
    Info = std::make_unique<GameSave>();
    _leftAt = Info->OnlineTime;
    OweOfflineCoins();
    RefreshPropProgress();
    // The preload page calls StartGame once its bar is done.
    GameScreens::Get().Loaded();
    arcade::MusicUtil::Instance()->PlayBGMusic("casino_bgm_02");
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(300);
    engine::Application::SetScreenNeverSleeps(true);
}

void GameSession::StartGame() {
    // The time away runs until the page shows.
    OweOfflineCoins();
    GameScreens::Get().Starting();
    dailyQuest.TakeUp();
    arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false);
    // Creating the spawner rebuilds the board from the snapshot.
    arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
    GameScreens::Get().BoardLaid();
    PayOwed();
    // A bonus game the last run left unpaid or unfinished.
    GameScreens::Get().SettleBonusGames();
    if (_offlineOffer > 0)
        GameScreens::Get().OfferOfflineCoins();
    PublishBalances();
}

void GameSession::OweOfflineCoins() {
    const double minutes = (engine::DateTime::Now() - _leftAt).TotalMinutes();
    // Coins owed are the player's: they count toward the cap as held ones.
    const int held =
        Saturated(static_cast<int64_t>(Info->CoinAmount) + Info->OwedCoinTotal() - _offlineOffer);
    if (held >= OfflineCoins::kBalanceCap ||
        !(minutes >= static_cast<double>(OfflineCoins::kMinutesPerCoin)))
        return;
    const int due = OfflineCoins::Stored(minutes, held);
    if (due <= _offlineOffer)
        return;
    // No save: the first save of the run, which rewrites the time away,
    // stores them with it.
    OweCoins(MeterSource::Offline, due - _offlineOffer);
    _offlineOffer = due;
}

void GameSession::OnRewardedVideoWatched() {
    dailyQuest.Add(DailyQuest::kVideoKind);
}

void GameSession::Update() {
    if (!Info)
        return;
    if (Info->CoinAmount >= 30) {
        if (!_isTime) {
            GameScreens::Get().ShowRegenTime(false);
            _isTime = true;
        }
        return;
    }
    if (_time != _valueTime) {
        _valueTime = _time;
        GameScreens::Get().RegenTimeText(LanguageManager::Instance()->Format(
            "hud_regen_seconds", {std::to_string(std::lround(_time))}));
    }
    if (_time <= 1.f) {
        Info->CoinAmount += 1;
        Info->Meter().Gained(MeterSource::Regen, 1);
        Info->Save();
        _time = 30.f;
        GameEvents::Main().coinsChanged.Publish();
    } else {
        _time -= engine::Time::DeltaTime();
    }
    if (_isTime) {
        GameScreens::Get().ShowRegenTime(true);
        _isTime = false;
    }
}

bool GameSession::AddCoin(int value, const glm::vec3& origin, MeterSource source) {
    if (value <= 0) {
        if (Info->CoinAmount < -static_cast<int64_t>(value))
            return false;
        Info->CoinAmount += value;
        Info->Meter().Dropped(-value);
        Info->Save();
        GameEvents::Main().coinsChanged.Publish();
        AddPropProgress();
        return true;
    }
    const int coins = Saturated(static_cast<int64_t>(value) * _multiple);
    OweCoins(source, coins);
    Info->Save();
    FlyOwedCoins(source, coins, origin);
    return true;
}

void GameSession::OweCoins(MeterSource source, int coins) {
    int& owed = Info->Owed(source);
    owed = Saturated(static_cast<int64_t>(std::max(0, owed)) + std::max(0, coins));
}

void GameSession::OweCash(float cash) {
    if (std::isfinite(cash) && cash > 0.f)
        Info->OwedCash = std::max(0.f, Info->OwedCash) + cash;
}

void GameSession::TakeOwedCoins(MeterSource source, int coins) {
    int& owed = Info->Owed(source);
    owed = std::max(0, owed - std::max(0, coins));
}

void GameSession::TakeOwedCash(float cash) {
    Info->OwedCash -= cash;
    if (!(Info->OwedCash >= kCashDust))
        Info->OwedCash = 0.f;
}

int GameSession::CoinsOffered(MeterSource source) const {
    if (!Info)
        return 0;
    const int owed = source == MeterSource::LevelUp ? Info->LevelUpCoinAmount
                                                    : Info->OwedCoins[static_cast<size_t>(source)];
    return Saturated(
        std::max<int64_t>(0, static_cast<int64_t>(owed) - _flying[static_cast<size_t>(source)]));
}

void GameSession::PayOffered(MeterSource source, int times, const glm::vec3& origin) {
    const int offered = CoinsOffered(source);
    if (offered <= 0 || times <= 0)
        return;
    const int64_t flying = _flying[static_cast<size_t>(source)];
    const int64_t room = std::numeric_limits<int>::max() - flying;
    const int64_t total =
        std::min<int64_t>(static_cast<int64_t>(offered) * times * _multiple, room);
    // What the video or the 2x window adds is owed before anything flies.
    Info->Owed(source) = static_cast<int>(flying + total);
    Info->Save();
    FlyOwedCoins(source, static_cast<int>(total), origin);
}

void GameSession::FlyOwedCoins(MeterSource source, int coins, const glm::vec3& origin) {
    if (coins <= 0)
        return;
    int& flying = _flying[static_cast<size_t>(source)];
    flying = Saturated(static_cast<int64_t>(flying) + coins);
    engine::Ref<GameSession> self(this);
    const int chips = std::min(coins, kMaxOwedChips);
    for (int i = 0; i < chips; ++i) {
        const int share = coins / chips + (i < coins % chips ? 1 : 0);
        GameScreens::Get().Fly("Vo_CoinChipAnim", origin, [self, source, share] {
            if (self)
                self->LandCoins(source, share);
        });
    }
}

void GameSession::LandCoins(MeterSource source, int coins) {
    int& flying = _flying[static_cast<size_t>(source)];
    flying = std::max(0, flying - coins);
    TakeOwedCoins(source, coins);
    // The meter counts what the balance took, so the two still agree at the top.
    Info->Meter().Gained(source, Credit(Info->CoinAmount, coins));
    Info->Save();
}

void GameSession::PayOwed() {
    for (int i = 0; i < kMeterSources; ++i) {
        const auto source = static_cast<MeterSource>(i);
        // A damaged record's debt below zero owes nothing.
        int& owed = Info->Owed(source);
        owed = std::max(0, owed);
        const int offer = source == MeterSource::Offline ? _offlineOffer : 0;
        FlyOwedCoins(source, CoinsOffered(source) - offer, kOwedOrigin);
    }
    if (!std::isfinite(Info->OwedCash) || !(Info->OwedCash >= kCashDust))
        Info->OwedCash = 0.f;
    FlyOwedCash(Info->OwedCash - _cashFlying, kOwedOrigin, "Vo_CashChipAnim");
}

void GameSession::FlyOwedCash(float cash, const glm::vec3& origin, const std::string& type) {
    if (!(cash >= kCashDust))
        return;
    _cashFlying += cash;
    engine::Ref<GameSession> self(this);
    const int chips =
        static_cast<int>(std::clamp(std::ceil(cash), 1.f, static_cast<float>(kMaxOwedChips)));
    const float share = cash / static_cast<float>(chips);
    for (int i = 0; i < chips; ++i) {
        // The last chip carries what the shares' rounding left.
        const float amount = i + 1 < chips ? share : cash - share * static_cast<float>(chips - 1);
        GameScreens::Get().Fly(type, origin, [self, amount] {
            if (self)
                self->LandCash(amount);
        });
    }
}

void GameSession::LandCash(float amount) {
    _cashFlying = _cashFlying - amount >= kCashDust ? _cashFlying - amount : 0.f;
    TakeOwedCash(amount);
    Info->CashAmount += amount;
    Info->Save();
}

bool GameSession::AddCash(float value, const glm::vec3& origin, const std::string& type,
                          float multiple) {
    if (value > 0.f) {
        int flights = 0;
        while (flights < kMaxOwedChips &&
               static_cast<float>(flights) < static_cast<float>(_multiple) * value)
            ++flights;
        const float cash = static_cast<float>(flights) * multiple;
        OweCash(cash);
        Info->Save();
        _cashFlying += cash;
        engine::Ref<GameSession> self(this);
        for (int i = 0; i < flights; ++i)
            GameScreens::Get().Fly(type, origin, [self, multiple] {
                if (self)
                    self->LandCash(multiple);
            });
        return true;
    }
    if (Info->CashAmount < -value) {
        GameScreens::Get().Bankrupt();
        return false;
    }
    Info->CashAmount += value;
    Info->Save();
    GameEvents::Main().cashChanged.Publish();
    Sound("cash_token");
    return true;
}

void GameSession::AddCoinUI(int value, const glm::vec3& origin, const glm::vec3& pos,
                            engine::Transform* parent, std::function<void()> done,
                            MeterSource source) {
    Info->Meter().Gained(source, Credit(Info->CoinAmount, value));
    CreditedOnPage("Vo_CoinChipAnimUI", origin, pos, parent, std::move(done),
                   &GameEvents::coinsChanged);
}

void GameSession::CreditedOnPage(const std::string& chip, const glm::vec3& origin,
                                 const glm::vec3& pos, engine::Transform* parent,
                                 std::function<void()> done, Publisher<> GameEvents::*changed) {
    Info->Save();
    PlayChipPs(chip, origin, pos, parent);
    Sound("hourly_bonus_collect");
    engine::Ref<GameSession> self(this);
    arcade::DoTweenTimerTool::DoTweenTimer(
        1.f,
        [self, changed, done = std::move(done)] {
            if (done)
                done();
            if (self)
                (GameEvents::Main().*changed).Publish();
        },
        0);
}

void GameSession::AddCashUI(int value, const glm::vec3& origin, const glm::vec3& pos,
                            engine::Transform* parent, std::function<void()> done) {
    Info->CashAmount += static_cast<float>(value);
    CreditedOnPage("Vo_CashChipAnimUI", origin, pos, parent, std::move(done),
                   &GameEvents::cashChanged);
}

void GameSession::AddPropCount(int index, int count) {
    switch (index) {
        case 0:
            Credit(Info->BombCount, count);
            break;
        case 1:
            Credit(Info->HammerCount, count);
            break;
        case 2:
            Credit(Info->ShakeCount, count);
            break;
        default:
            break;
    }
    Info->Save();
    GameScreens::Get().PropAdded(index);
}

void GameSession::AddFlipCardCount(int value) {
    Credit(Info->FlipCardCount, value);
    Info->Save();
}

bool GameSession::AddTickets(int& count, int value, const glm::vec3& origin, bool isAnim,
                             const char* chip) {
    // Saturates, so a stored count near the limit never wraps to a debt.
    const int64_t sum = static_cast<int64_t>(count) + value;
    count = static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    bool result = true;
    if (value <= 0) {
        if (count < 0) {
            count = 0;
            result = false;
        }
        GameEvents::Main().ticketsChanged.Publish();
    } else if (isAnim) {
        engine::Ref<GameSession> self(this);
        GameScreens::Get().Fly(chip, origin, [self] {
            if (self)
                GameEvents::Main().ticketsChanged.Publish();
        });
    } else {
        GameEvents::Main().ticketsChanged.Publish();
    }
    Info->Save();
    return result;
}

bool GameSession::AddScratchCardCount(int value, const glm::vec3& origin, bool isAnim) {
    return AddTickets(Info->ScratchCardCount, value, origin, isAnim, "Vo_ScratchCardChipAnim");
}

bool GameSession::AddSpinWheelCount(int value, const glm::vec3& origin, bool isAnim) {
    return AddTickets(Info->SpinWheelCount, value, origin, isAnim, "Vo_SpinWheelChipAnim");
}

void GameSession::AddXP(float value) {
    Info->Xp += value;
    if (LevelCurve::instance().GetTager(Info->Level) <= Info->Xp) {
        VLevelTotal::Instance().updateTime(Info->Level);
        Analytics::GameEnd("level", Info->Level, 1);
        Info->Level += 1;
        Info->Xp = 0.f;
        // Owed in the save that stores the level; the page only offers it.
        OweCoins(MeterSource::LevelUp, LevelCurve::instance().GetLevelUpCoin(Info->Level));
        GameScreens::Get().LevelUp();
    }
    GameEvents::Main().levelChanged.Publish();
    Info->Save();
}

void GameSession::Bonus2XCoin() {
    _multiple = 2;
    engine::Ref<GameSession> self(this);
    arcade::DoTweenTimerTool::DoTweenTimer(
        static_cast<float>(BonusTime),
        [self] {
            if (self)
                self->_multiple = 1;
        },
        0);
}

void GameSession::PowerUp() {
    Info->PropProgress = 10;
    _isReadyProp = true;
    ReadyProp();
    RefreshPropProgress();
    // A change to a stored value is saved at once.
    Info->Save();
}

void GameSession::PublishBalances() {
    GameEvents::Main().coinsChanged.Publish();
    GameEvents::Main().cashChanged.Publish();
}

void GameSession::AddPropProgress() {
    Info->PropProgress += 1;
    RefreshPropProgress();
}

void GameSession::RefreshPropProgress() {
    if (_isReadyProp)
        return;
    if (Info->PropProgress > 9) {
        _isReadyProp = true;
        ReadyProp();
    }
    GameScreens::Get().PropProgress(static_cast<float>(Info->PropProgress) / 10.f);
}

void GameSession::ReadyProp() {
    for (int round = 0; round < 3; ++round) {
        switch (_propValue) {
            case 0:
                if (Info->BombCount > 0)
                    _propIndex = 0;
                break;
            case 1:
                if (Info->HammerCount > 0)
                    _propIndex = 1;
                break;
            case 2:
                if (Info->ShakeCount > 0)
                    _propIndex = 2;
                break;
            default:
                break;
        }
        _propValue = (_propValue + 1) % 3;
        GameScreens::Get().PropChosen(_propIndex);
        if (_propIndex != -1)
            break;
    }
}

bool GameSession::UseProp(bool free) {
    bool fired = true;
    switch (_propIndex) {
        case 2:
            if (!free && Info->ShakeCount > 0)
                Info->ShakeCount -= 1;
            Shake();
            break;
        case 1:
            if (!free && Info->HammerCount > 0)
                Info->HammerCount -= 1;
            Hammer();
            break;
        case 0:
            if (!free && Info->BombCount > 0)
                Info->BombCount -= 1;
            FeatureHugeBlast();
            break;
        default:
            fired = false;
            break;
    }
    if (!fired)
        return false;
    _propIndex = -1;
    Info->PropProgress = 0;
    Info->Save();
    _isReadyProp = false;
    RefreshPropProgress();
    GameScreens::Get().PropChosen(-1);
    return true;
}

void GameSession::RanFreeProp() {
    _propIndex = engine::Random::Range(0, 3);
    UseProp(true);
}

void GameSession::FeatureHugeBlast() {
    for (float x : {-13.f, -14.f, -15.f}) {
        // "A random whole number from -9 to -6": both ends included.
        const float z = static_cast<float>(engine::Random::Range(-9, -5));
        if (arcade::PoolBase* bomb = arcade::PoolMgr::GetPoolPre("Vo_Bomb", nullptr, true))
            bomb->transform()->SetPosition(glm::vec3(x, 3.f, z));
    }
    Sound("bomb_prepare");
}

void GameSession::Hammer() {
    if (arcade::PoolBase* hammer = arcade::PoolMgr::GetPoolPre("Vo_Hammer", nullptr, true))
        hammer->transform()->SetPosition(glm::vec3(BoardLayout::kCentreX, 3.f, -7.f));
    arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false)->Hammer();
    Sound("bomb_explosion");
}

void GameSession::Shake() {
    arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false)->Shake();
    Sound("hammer_attack");
}

void GameSession::SetGamePause(bool b) {
    if (b) {
        ++_pause;
    } else {
        // An unmatched resume must not drive the count below zero, or a later
        // pause would never be undone.
        if (_pause > 0)
            --_pause;
        engine::Log::Debug("+++++++++++++++++++" + std::to_string(_pause));
        if (_pause != 0)
            return;
    }
    if (b)
        engine::Log::Debug("+++++++++++++++++++" + std::to_string(_pause));
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->SetAllGold(b);
    IsPause = b;
    if (auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false))
        pusher->Pause(b);
}
