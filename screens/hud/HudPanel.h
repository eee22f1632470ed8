#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "game/state/GameScreens.h"
#include "screens/hud/BalanceLabels.h"

// The overlay above the board for the whole game: balances, level and
// experience, the prop charge and button, the regeneration countdown, the
// menu badge and shop dot, the first-run guide tips, and the page buttons.
// Its counters are the landing points of the chip flights. It owns no game
// state: everything it shows is read from the save record on refresh.
class HudPanel : public arcade::ViewPage {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    static inline engine::Ref<HudPanel> Instance;

    engine::Ref<engine::GameObject> FirstEnterTip, TapHereTip, CollectTip, OutOfCoinTip;
    engine::Ref<engine::GameObject> ef_Item_appear;
    engine::Ref<engine::ui::Image> ef_Item_appear_img;
    engine::Ref<engine::GameObject> ef_skill_appear;
    engine::Ref<engine::GameObject> ShopBtnpoint;
    // The badge on the daily button: shown while the calendar has a sign or a
    // reward to give.
    engine::Ref<engine::GameObject> DailyBtnpoint;
    engine::Ref<engine::ui::Button> btn_MenuBtn, btn_CoinOpen, btn_CashOpen, btn_ShopBtn, btn_Skill,
        btn_Tournament, btn_Jackpot, btn_Boost, btn_Daily, btn_BigCoin;
    // The control on the first-run tip.
    engine::Ref<engine::ui::Button> btn_goButton;
    engine::Ref<engine::ui::Text> LevelTxt;
    engine::Ref<engine::ui::Slider> XpSlider;
    engine::Ref<engine::ui::Text> CoinAmountTxt, CashText, Timer;
    // The timer's backdrop, shown and hidden with the timer text.
    engine::Ref<engine::GameObject> TimerChip;
    engine::Ref<engine::ui::Image> PropProgress;
    engine::Ref<engine::ui::Text> MenuCountText;
    engine::Ref<engine::ui::UIRect> CoinPos, CashPos, MenuPos;

    void PoolAwake() override;
    // The HUD stays under every page: the back key goes past it.
    bool OnBack() override { return false; }
    // Wires the buttons.
    void Start() override;

    // Shows the tip of the saved guide step (0 first-run tip, 1 tap here,
    // 2 collect); other steps show nothing. Hides nothing.
    void ShowGuide();
    // The first-run tip's control: next guide step, saved; the 100-coin
    // page; the tap-here tip replaces the first-run tip.
    void btn_go();
    void RefreshUI() { RefreshLevelUI(); }
    // The level as a whole number; the experience bar moves to its new value
    // over 0.2 s.
    void RefreshLevelUI();
    // The coin counter shows coins as a plain whole number, no grouping; the
    // cash counter cash with exactly two decimals.
    BalanceLabels balances;
    GameEvents::Subscription levelChanged_;
    void SetTimeText(bool b);
    void RefreshTimeText(const std::string& text);
    // The prop ring moves to `value` (0 to 1) over 0.2 s.
    void SetPropProgress(float value);
    // The menu badge shows `value` and is visible exactly when it is above 0.
    void SetMenuCountText(int value);
    // Shows the daily badge exactly when the calendar has something to give;
    // asked every second and whenever the calendar changes.
    void RefreshDailyBadge();
    // Opens the calendar by itself, once a calendar day, when a sign is due
    // and nothing else is going on: the game has started, the first-run guide
    // is past its tips and no other page is open (it waits its turn).
    void OpenCalendarWhenDue();
    // Restarts the quest-item effect with picture `spr` at its native size.
    void AddQuestCount(std::shared_ptr<const engine::ui::Sprite> spr);
    // Restarts the prop-gained effect.
    void AddPropCount();
    // One chip flight of the pool `type` from `origin` to the counter of that
    // type under `parent`, landing after its flight with `del` and then the
    // counter's refresh. `origin` on the interface plane is used as it
    // stands; any other position is a board position, seen through the board
    // camera. An unknown type starts nothing (logged).
    void PlayPs(const std::string& type, const glm::vec3& origin, engine::Transform* parent,
                std::function<void()> del);

    // Where flights and on-screen effects go.
    engine::Transform* FlightParent() { return transform(); }
    // The top edge, in canvas units (y up), of the bottom row of controls
    // (the page buttons and the prop button) as laid out now; effects on the
    // HUD stay above it. 0 before the template's controls exist.
    float EffectFloor() const;

    // Gives every chip under `parent` that has no look yet the icon of `type`.
    static void DressChips(engine::Transform* parent, const std::string& type);

    static std::string FormatCoins(int coins);
    static std::string FormatCash(float cash);
    static constexpr float kFlightSeconds = GameScreens::kFlightSeconds;
    // The coin counter's icon, from the top centre of the screen; pages whose
    // coin chips fly to the counter place their target there.
    static constexpr float kPillY = -112.f;
    static constexpr glm::vec2 kCoinIconAt{-272.f - 246.f + 60.f, kPillY};
    static constexpr glm::vec2 kCashIconAt{272.f - 246.f + 60.f, kPillY};
    static constexpr float kBarSeconds = 0.2f;
    static constexpr int kGuideCoins = 100;
    // The first-run guide's steps shown on the HUD: the first-run tip, tap
    // here, collect.
    static constexpr int kGuideSteps = 3;

private:
    void Click(const engine::Ref<engine::ui::Button>& button, std::function<void()> action,
               bool sound = true);
    void OnMenu();
    void OnSkill();
    void OnBigCoin();
    static void DressChip(engine::Transform* chip, const std::string& type);

    engine::Tween xpTween_;
    engine::Tween propTween_;
    bool wired_ = false;
    // The day the calendar last opened by itself.
    engine::DateTime calendarOpenedOn_;
};
