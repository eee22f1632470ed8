#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "game/rules/SpinWheelGame.h"
#include "screens/hud/BalanceLabels.h"

// The prize wheel: a spin costs a ticket, or a video when there is none; two
// wheels turn for five seconds and stop on a cash or coin cell, whose amount
// is collected, or doubled after a video.
class SpinWheelPanel : public arcade::ViewPage {
public:
    static constexpr const auto& _target = SpinWheelGame::_target;
    static constexpr float kSpinSeconds = 5.f;
    static constexpr float kCellDegrees = 30.f;
    static constexpr float kTurns = 1080.f;
    static constexpr float kRewardFrom = -1000.f;
    static constexpr float kRewardTo = -212.f;
    static constexpr float kRewardRise = 0.5f;

    static void BuildTemplate(engine::GameObject& root);
    // Pays, as if collected, the spin the last run drew and never paid.
    static void PayStored();

    std::vector<int> _cashRan, _coinRan;
    std::function<void(int)> _finish;
    std::array<engine::Ref<engine::ui::Text>, 12> pos;
    std::array<engine::Ref<engine::ui::Text>, 12> posImg;
    // [0] cash, [1] coin.
    std::array<const char*, 2> common{"\U0001F4B5", "\U0001FA99"};
    engine::Ref<engine::ui::UIRect> wheel_outside, wheel_inside;
    engine::Ref<engine::GameObject> Spin, SpinAd;
    engine::Ref<engine::ui::Button> btn_Spin, btn_FreeSpin, btn_CollectCoin, btn_MultiCoin,
        btn_Video, btn_Close, btn_CoinStore, btn_CashStore;
    // Opens the odds page over the game.
    engine::Ref<engine::ui::Button> btn_Odds;
    engine::Ref<engine::ui::Text> SpinText;
    engine::Ref<engine::ui::UIRect> Reward_root;
    engine::Ref<engine::GameObject> ef_wheelreward;
    std::vector<engine::Ref<engine::ui::Text>> RewardImg;
    std::array<engine::Ref<engine::ui::Text>, 2> RewardText;
    engine::Ref<engine::ui::UIRect> coinPos, cashPos;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText;
    // The rim's bulbs and the pointer, which ticks against the pegs.
    std::vector<engine::Ref<engine::ui::Image>> lights;
    engine::Ref<engine::ui::UIRect> pointer;
    // Below the wheel while it turns.
    engine::Ref<engine::GameObject> spinningLabel;

    void PoolAwake() override;
    void Show() override;
    // Refused while the wheel turns; on the result panel it collects.
    bool OnBack() override;
    void Update() override;

    void SetSpinBtn();
    void RefreshTicketUI();
    // The coin and cash labels.
    BalanceLabels balances;
    GameEvents::Subscription ticketsChanged_;
    void IsSpin();
    // A spin with SpinWheelGame::Draw()'s draws from the shared generator. Its reward is
    // recorded as owed but not saved: the caller's save commits it with
    // what paid for the spin.
    void StartSpin();
    // One spin with the draws given (tests and tools).
    void StartSpin(bool cash, int r, int inner);
    void GoToStroe();

    bool Spinning() const { return spinning_; }
    // A result is on the panel, not yet collected.
    bool RewardPending() const { return static_cast<bool>(_finish); }
    int numIndex() const { return numIndex_; }
    bool CashSpin() const { return cash_; }
    // Pointer ticks so far (one per peg passed).
    int Ticks() const { return ticks_; }

private:
    void OnCollect();
    void OnVideo();
    void OnMulti();
    void Stopped();
    void Finish(int multiple);
    // The reward owed, `multiple` times over, into the record (not saved).
    void Owe(int multiple);
    void SetClose();

    int numIndex_ = 0;
    bool cash_ = false;
    bool spinning_ = false;
    bool videoAsked_ = false;
    // Bumped by every spin, so a late video answer of an earlier result does nothing.
    int spin_ = 0;
    float lastAngle_ = 0.f;
    float pointerKick_ = 0.f;
    float lightClock_ = 0.f;
    int ticks_ = 0;
};
