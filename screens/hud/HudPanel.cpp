#include "screens/hud/HudPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ClassName.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "framework/CalendarClock.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/CoinChipAnim.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/LevelCurve.h"
#include "screens/ViewTemplates.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/PropButton.h"
#include "screens/hud/Theme.h"
#include "screens/menu/MenuPanel.h"
#include "screens/popups/BoostPanel.h"
#include "screens/popups/FreePropPanel.h"
#include "screens/popups/JackpotInfoPanel.h"
#include "screens/popups/LevelEventPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/shop/ShopPanel.h"
#include "services/core/GameSettings.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

}  // namespace

std::string HudPanel::FormatCoins(int coins) {
    return std::to_string(coins);
}

std::string HudPanel::FormatCash(float cash) {
    // Two decimals, rounded; a value that rounds to zero never shows a sign.
    if (!std::isfinite(cash))
        cash = 0.f;
    const double v = std::round(static_cast<double>(cash) * 100.0) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v == 0.0 ? 0.0 : v);
    return text;
}

void HudPanel::PoolAwake() {
    ViewPage::PoolAwake();
    Instance = engine::Ref<HudPanel>(this);
    // Other pages find the HUD's object by this name.
    gameObject()->SetName("MainUIPanel");
    balances.Bind(CoinAmountTxt, CashText);
    levelChanged_ = GameEvents::Main().levelChanged.Subscribe([this] { RefreshLevelUI(); });
    // The prop button is a page of its own inside this one: hand it to the
    // pool now, as a page present in the scene would be.
    if (engine::ui::Button* b = btn_Skill.Get()) {
        if (auto* skill = b->gameObject()->GetComponent<PropButton>()) {
            const std::string& name = engine::ClassNameOf<PropButton>();
            if (!skill->GetIsCreate())
                skill->InitPool(true, name);
            arcade::PoolMgr::SetPoolPre(name, skill);
        }
    }
    // A new day begins on the wall clock, whether or not anything happens.
    RefreshDailyBadge();
    engine::Ref<HudPanel> self(this);
    engine::Scheduler::Main().ScheduleRepeating(
        1.f, 1.f,
        [self] {
            if (HudPanel* p = self.Get()) {
                p->RefreshDailyBadge();
                p->OpenCalendarWhenDue();
            }
        },
        engine::TimeBase::Real, this, "DailyBadge");
}

void HudPanel::RefreshDailyBadge() {
    auto* calendar =
        dynamic_cast<CalendarPanel*>(arcade::ViewMgr::Find(engine::ClassNameOf<CalendarPanel>()));
    SetActive(DailyBtnpoint, arcade::CalendarClock::SignDue(arcade::CalendarClock::kTag,
                                                            calendar ? calendar->TestHour : 0));
}

void HudPanel::OpenCalendarWhenDue() {
    // Only over the board in play: not before the game starts, not over the
    // first-run guide's tips, not over another page (a bonus game, a reward, an
    // ad): it waits until the last one has gone.
    if (!IsOnScreen() || !GameSettings::Current().Bool("daily_calendar_opens_itself"))
        return;
    GameSave* info = GameSession::ExistingInfo();
    if (!info || info->GuideIndex < kGuideSteps)
        return;
    for (int layer : {ViewTemplates::kLayerPopup, ViewTemplates::kLayerTop}) {
        engine::Transform* container = arcade::ViewMgr::Container(layer);
        if (!container)
            continue;
        for (engine::Transform* child : container->children()) {
            engine::GameObject* go = child->gameObject();
            // A page on its way out is still active: the calendar waits for its fade.
            if (go->activeSelf() && go->GetComponent<arcade::ViewPage>())
                return;
        }
    }
    auto* calendar =
        dynamic_cast<CalendarPanel*>(arcade::ViewMgr::Find(engine::ClassNameOf<CalendarPanel>()));
    const int testHours = calendar ? calendar->TestHour : 0;
    // Once a day: a player who closes it without signing keeps the badge.
    const engine::DateTime today = engine::DateTime::Now().AddHours(testHours).Date();
    if (today == calendarOpenedOn_ ||
        !arcade::CalendarClock::SignDue(arcade::CalendarClock::kTag, testHours))
        return;
    calendarOpenedOn_ = today;
    engine::Log::Info("the daily calendar opens: a sign is due");
    arcade::ViewMgr::ShowViewPage<CalendarPanel>();
}

void HudPanel::Click(const engine::Ref<engine::ui::Button>& button, std::function<void()> action,
                     bool sound) {
    engine::ui::Button* b = button.Get();
    if (!b)
        return;
    b->onClick.AddListener([action = std::move(action), sound] {
        if (action)
            action();
        if (sound)
            arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    });
}

void HudPanel::Start() {
    if (wired_)
        return;
    wired_ = true;
    engine::Ref<HudPanel> self(this);
    auto call = [self](void (HudPanel::*fn)()) {
        return [self, fn] {
            if (HudPanel* p = self.Get())
                (p->*fn)();
        };
    };
    Click(btn_MenuBtn, call(&HudPanel::OnMenu));
    auto shop = [] { arcade::ViewMgr::ShowViewPage<ShopPanel>(); };
    Click(btn_CoinOpen, shop);
    Click(btn_CashOpen, shop);
    Click(btn_ShopBtn, shop);
    Click(btn_Skill, call(&HudPanel::OnSkill));
    Click(btn_Tournament, [] { arcade::ViewMgr::ShowViewPage<LevelEventPanel>(); });
    Click(btn_Jackpot, [] { arcade::ViewMgr::ShowViewPage<JackpotInfoPanel>(); });
    Click(btn_Boost, [] { arcade::ViewMgr::ShowViewPage<BoostPanel>(); });
    Click(btn_Daily, [] { arcade::ViewMgr::ShowViewPage<CalendarPanel>(); });
    Click(btn_BigCoin, call(&HudPanel::OnBigCoin), false);
    // A free formation at every press, with no cost or limit: a tester's control in
    // a game whose rewards are built around scarce coins, shown only when asked for.
    if (engine::ui::Button* bigCoin = btn_BigCoin.Get())
        bigCoin->gameObject()->SetActive(GameSettings::Current().Bool("hud_coin_formation_button"));
    if (engine::ui::Button* go = btn_goButton.Get())
        go->onClick.AddListener(call(&HudPanel::btn_go));
}

void HudPanel::OnMenu() {
    if (GameSave* info = GameSession::ExistingInfo(); info && info->GuideIndex == 2)
        SetActive(CollectTip, false);
    arcade::ViewMgr::ShowViewPage<MenuPanel>();
}

void HudPanel::OnSkill() {
    if (!GameSession::Instance()->UseProp(false))
        arcade::ViewMgr::ShowViewPage<FreePropPanel>();
}

void HudPanel::OnBigCoin() {
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CoinDeckUI(engine::Random::Range(0, 5));
}

void HudPanel::ShowGuide() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    switch (info->GuideIndex) {
        case 0:
            SetActive(FirstEnterTip, true);
            break;
        case 1:
            SetActive(TapHereTip, true);
            break;
        case 2:
            SetActive(CollectTip, true);
            break;
        default:
            break;
    }
}

void HudPanel::btn_go() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    // The step and the welcome coins it owes go in one save.
    GameSave::SaveHold hold(info);
    info->GuideIndex += 1;
    info->Save();
    if (ReceiveCoinPanel* page = arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>())
        page->SetCoinCount(kGuideCoins, MeterSource::Gift);
    SetActive(FirstEnterTip, false);
    SetActive(TapHereTip, true);
}

void HudPanel::RefreshLevelUI() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    if (engine::ui::Text* t = LevelTxt.Get())
        t->SetText(std::to_string(info->Level));
    engine::ui::Slider* slider = XpSlider.Get();
    if (!slider)
        return;
    const float target = LevelCurve::instance().GetTager(info->Level);
    const float to = target > 0.f ? info->Xp / target : 1.f;
    xpTween_.Kill(false);
    engine::Ref<engine::ui::Slider> ref(slider);
    xpTween_ = engine::Tweens()
                   .To([ref] { return ref ? ref->value() : 0.f; },
                       [ref](float v) {
                           if (ref)
                               ref->SetValueWithoutNotify(v);
                       },
                       to, kBarSeconds)
                   .SetTarget(slider)
                   .SetLink(slider->LifeToken());
}

void HudPanel::SetTimeText(bool b) {
    if (engine::ui::Text* t = Timer.Get())
        t->gameObject()->SetActive(b);
    SetActive(TimerChip, b);
}

void HudPanel::RefreshTimeText(const std::string& text) {
    if (engine::ui::Text* t = Timer.Get())
        t->SetText(text);
}

void HudPanel::SetPropProgress(float value) {
    engine::ui::Image* ring = PropProgress.Get();
    if (!ring)
        return;
    propTween_.Kill(false);
    engine::Ref<engine::ui::Image> ref(ring);
    propTween_ = engine::Tweens()
                     .To([ref] { return ref ? ref->fillAmount() : 0.f; },
                         [ref](float v) {
                             if (ref)
                                 ref->SetFillAmount(v);
                         },
                         value, kBarSeconds)
                     .SetTarget(ring)
                     .SetLink(ring->LifeToken());
}

void HudPanel::SetMenuCountText(int value) {
    engine::ui::Text* t = MenuCountText.Get();
    if (!t)
        return;
    t->SetText(std::to_string(value));
    if (engine::Transform* badge = t->transform()->parent())
        badge->gameObject()->SetActive(value > 0);
}

void HudPanel::AddQuestCount(std::shared_ptr<const engine::ui::Sprite> spr) {
    SetActive(ef_Item_appear, false);
    SetActive(ef_Item_appear, true);
    if (engine::ui::Image* img = ef_Item_appear_img.Get()) {
        img->SetSprite(std::move(spr));
        img->SetNativeSize();
    }
}

void HudPanel::AddPropCount() {
    SetActive(ef_skill_appear, false);
    SetActive(ef_skill_appear, true);
}

void HudPanel::DressChip(engine::Transform* chip, const std::string& type) {
    engine::GameObject* go = chip->gameObject();
    if (go->GetComponent<engine::ui::UIRect>())
        return;
    engine::ui::UIRect* rect = engine::ui::UIRect::Of(*go);
    rect->SetSizeDelta({120.f, 120.f});
    const char* icon = "\U0001FA99";
    if (type == "Vo_CashChipAnim" || type == "Vo_Cash2ChipAnim")
        icon = "\U0001F4B5";
    else if (type == "Vo_CashChipAnimUI")
        icon = "\U0001F4B5";
    else if (type == "Vo_ScratchCardChipAnim")
        icon = "\U0001F39F\uFE0F";
    else if (type == "Vo_SpinWheelChipAnim")
        icon = "\U0001F3A1";
    Theme::Icon(Theme::Fill("Icon", rect), icon, 96.f);
}

void HudPanel::DressChips(engine::Transform* parent, const std::string& type) {
    if (!parent)
        return;
    for (engine::Transform* child : parent->children())
        if (child->gameObject()->GetComponent<arcade::CoinChipAnim>())
            DressChip(child, type);
}

void HudPanel::PlayPs(const std::string& type, const glm::vec3& origin, engine::Transform* parent,
                      std::function<void()> del) {
    engine::ui::UIRect* anchor = nullptr;
    enum class Refresh { Coins, Cash, None } refresh = Refresh::None;
    if (type == "Vo_CoinChipAnim") {
        anchor = CoinPos.Get();
        refresh = Refresh::Coins;
    } else if (type == "Vo_CashChipAnim" || type == "Vo_Cash2ChipAnim") {
        anchor = CashPos.Get();
        refresh = Refresh::Cash;
    } else if (type == "Vo_ScratchCardChipAnim" || type == "Vo_SpinWheelChipAnim") {
        anchor = MenuPos.Get();
    } else {
        engine::Log::Warning("PlayPs: no counter for chips of type " + type);
        return;
    }
    const engine::ui::Canvas* canvas = anchor ? anchor->canvas() : nullptr;
    const glm::vec3 from = HudFrame::OnPlane(origin) ? origin : HudFrame::FromBoard(origin, canvas);
    const glm::vec3 to = HudFrame::WorldOf(anchor);
    GameSession* mgr = GameSession::Instance();
    const size_t before = parent ? parent->children().size() : 0;
    mgr->PlayChipPs(
        type, from, to, parent,
        [del = std::move(del), refresh] {
            if (del)
                del();
            // The counters catch up with the balance as the chip lands.
            if (refresh == Refresh::Coins)
                GameEvents::Main().coinsChanged.Publish();
            else if (refresh == Refresh::Cash)
                GameEvents::Main().cashChanged.Publish();
        },
        kFlightSeconds);
    // The chip just taken is the parent's last child; the first time it flies
    // here it gets its look.
    if (parent == transform() && !parent->children().empty() &&
        parent->children().size() >= before) {
        engine::Transform* last = parent->children().back();
        if (last->gameObject()->GetComponent<arcade::CoinChipAnim>())
            DressChip(last, type);
    }
}

float HudPanel::EffectFloor() const {
    float top = 0.f;
    for (const auto* b : {&btn_MenuBtn, &btn_Daily, &btn_Skill, &btn_Boost, &btn_ShopBtn})
        if (const engine::ui::Button* button = b->Get())
            if (const engine::ui::UIRect* r = button->rectTransform())
                top = std::max(top, r->CanvasRect().yMax());
    return top;
}
