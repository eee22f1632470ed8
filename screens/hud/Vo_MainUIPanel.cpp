#include "screens/hud/Vo_MainUIPanel.h"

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
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/Qm_DailyInfo.h"
#include "framework/ViewMgr.h"
#include "game/board/CoinChipAnim.h"
#include "game/board/Vo_CreateGold.h"
#include "game/state/Vo_GameMgr.h"
#include "game/state/Vo_LevelManager.h"
#include "screens/ViewTemplates.h"
#include "screens/daily/Vo_DailyAttendancePanel.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/Theme.h"
#include "screens/hud/Vo_btn_Skill.h"
#include "screens/menu/Vo_MenuPanel.h"
#include "screens/popups/Vo_BoostPanel.h"
#include "screens/popups/Vo_GetFreePowerUpPanel.h"
#include "screens/popups/Vo_JackpotTipPanel.h"
#include "screens/popups/Vo_ReceiveCoinPanel.h"
#include "screens/popups/Vo_TournamentPanel.h"
#include "screens/shop/Vo_ShopPanel.h"
#include "services/core/GameSettings.h"

namespace {

// An empty handle makes this a no-op, so callers can toggle tips and effects without checking them
// first.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

}  // namespace

std::string Vo_MainUIPanel::FormatCoins(int coins) {
    return std::to_string(coins);
}

std::string Vo_MainUIPanel::FormatCash(float cash) {
    // Two decimals, rounded; a value that rounds to zero never shows a sign.
    if (!std::isfinite(cash))
        cash = 0.f;
    // Rounding here sends halves away from zero, so 0.125 gives 0.13. A value such as -0.004
    // rounds to -0.0, which equals 0.0 and is therefore replaced by a plain 0.0 when printed.
    const double v = std::round(static_cast<double>(cash) * 100.0) / 100.0;
    // Room for the largest finite float: a sign, 39 digits, the point, two decimals and the
    // terminator take 44 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v == 0.0 ? 0.0 : v);
    return text;
}

void Vo_MainUIPanel::PoolAwake() {
    ViewPage::PoolAwake();
    Instance = engine::Ref<Vo_MainUIPanel>(this);
    // Other pages find the HUD's object by this name.
    gameObject()->SetName("MainUIPanel");
    balances.Bind(CoinAmountTxt, CashText);
    levelChanged_ = GameEvents::Main().levelChanged.Subscribe([this] { RefreshLevelUI(); });
    // The prop button is a page of its own inside this one: hand it to the
    // pool now, as a page present in the scene would be.
    if (engine::ui::Button* b = btn_Skill.Get()) {
        if (auto* skill = b->gameObject()->GetComponent<Vo_btn_Skill>()) {
            const std::string& name = engine::ClassNameOf<Vo_btn_Skill>();
            if (!skill->GetIsCreate())
                skill->InitPool(true, name);
            Zorl::PoolMgr::SetPoolPre(name, skill);
        }
    }
    // A new day begins on the wall clock, whether or not anything happens.
    RefreshDailyBadge();
    engine::Ref<Vo_MainUIPanel> self(this);
    engine::Scheduler::Main().ScheduleRepeating(
        1.f, 1.f,
        [self] {
            if (Vo_MainUIPanel* p = self.Get()) {
                p->RefreshDailyBadge();
                p->OpenCalendarWhenDue();
            }
        },
        engine::TimeBase::Real, this, "DailyBadge");
}

void Vo_MainUIPanel::RefreshDailyBadge() {
    auto* calendar = dynamic_cast<Vo_DailyAttendancePanel*>(
        Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_DailyAttendancePanel>()));
    SetActive(DailyBtnpoint, Zorl::Qm_DailyInfo::SignDue(Zorl::Qm_DailyInfo::kTag,
                                                         calendar ? calendar->TestHour : 0));
}

void Vo_MainUIPanel::OpenCalendarWhenDue() {
    // Only over the board in play: not before the game starts, not over the
    // first-run guide's tips, not over another page (a bonus game, a reward, an
    // ad): it waits until the last one has gone.
    if (!IsOnScreen() || !GameSettings::Current().Bool("daily_calendar_opens_itself"))
        return;
    Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (!info || info->GuideIndex < kGuideSteps)
        return;
    for (int layer : {ViewTemplates::kLayerPopup, ViewTemplates::kLayerTop}) {
        engine::Transform* container = Zorl::ViewMgr::Container(layer);
        if (!container)
            continue;
        for (engine::Transform* child : container->children()) {
            engine::GameObject* go = child->gameObject();
            // A page on its way out is still active: the calendar waits for its fade.
            if (go->activeSelf() && go->GetComponent<Zorl::ViewPage>())
                return;
        }
    }
    auto* calendar = dynamic_cast<Vo_DailyAttendancePanel*>(
        Zorl::ViewMgr::Find(engine::ClassNameOf<Vo_DailyAttendancePanel>()));
    const int testHours = calendar ? calendar->TestHour : 0;
    // Once a day: a player who closes it without signing keeps the badge.
    const engine::DateTime today = engine::DateTime::Now().AddHours(testHours).Date();
    if (today == calendarOpenedOn_ ||
        !Zorl::Qm_DailyInfo::SignDue(Zorl::Qm_DailyInfo::kTag, testHours))
        return;
    calendarOpenedOn_ = today;
    engine::Log::Info("the daily calendar opens: a sign is due");
    Zorl::ViewMgr::ShowViewPage<Vo_DailyAttendancePanel>();
}

void Vo_MainUIPanel::Click(const engine::Ref<engine::ui::Button>& button,
                           std::function<void()> action, bool sound) {
    engine::ui::Button* b = button.Get();
    if (!b)
        return;
    // Listeners add up, so calling this twice for one button would run its action twice per press.
    // The action runs first, then the sound.
    b->onClick.AddListener([action = std::move(action), sound] {
        if (action)
            action();
        if (sound)
            Zorl::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    });
}

void Vo_MainUIPanel::Start() {
    if (wired_)
        return;
    wired_ = true;
    engine::Ref<Vo_MainUIPanel> self(this);
    auto call = [self](void (Vo_MainUIPanel::*fn)()) {
        return [self, fn] {
            if (Vo_MainUIPanel* p = self.Get())
                (p->*fn)();
        };
    };
    Click(btn_MenuBtn, call(&Vo_MainUIPanel::OnMenu));
    auto shop = [] { Zorl::ViewMgr::ShowViewPage<Vo_ShopPanel>(); };
    Click(btn_CoinOpen, shop);
    Click(btn_CashOpen, shop);
    Click(btn_ShopBtn, shop);
    Click(btn_Skill, call(&Vo_MainUIPanel::OnSkill));
    Click(btn_Tournament, [] { Zorl::ViewMgr::ShowViewPage<Vo_TournamentPanel>(); });
    Click(btn_Jackpot, [] { Zorl::ViewMgr::ShowViewPage<Vo_JackpotTipPanel>(); });
    Click(btn_Boost, [] { Zorl::ViewMgr::ShowViewPage<Vo_BoostPanel>(); });
    Click(btn_Daily, [] { Zorl::ViewMgr::ShowViewPage<Vo_DailyAttendancePanel>(); });
    Click(btn_BigCoin, call(&Vo_MainUIPanel::OnBigCoin), false);
    // A free formation at every press, with no cost or limit: a tester's control in
    // a game whose rewards are built around scarce coins, shown only when asked for.
    if (engine::ui::Button* bigCoin = btn_BigCoin.Get())
        bigCoin->gameObject()->SetActive(GameSettings::Current().Bool("hud_coin_formation_button"));
    if (engine::ui::Button* go = btn_goButton.Get())
        go->onClick.AddListener(call(&Vo_MainUIPanel::btn_go));
}

void Vo_MainUIPanel::OnMenu() {
    // Opening the menu is what the collect tip asks for, so the tip goes away here. The saved
    // guide step is left as it is.
    if (Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo(); info && info->GuideIndex == 2)
        SetActive(CollectTip, false);
    Zorl::ViewMgr::ShowViewPage<Vo_MenuPanel>();
}

void Vo_MainUIPanel::OnSkill() {
    // UseProp reports whether the prop was used; if it was not, the page offering a free one opens
    // instead.
    if (!Vo_GameMgr::Instance()->UseProp(false))
        Zorl::ViewMgr::ShowViewPage<Vo_GetFreePowerUpPanel>();
}

void Vo_MainUIPanel::OnBigCoin() {
    if (Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get())
        spawner->CoinDeckUI(engine::Random::Range(0, 5));
}

void Vo_MainUIPanel::ShowGuide() {
    Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (!info)
        return;
    // Tips are taken down elsewhere: btn_go hides the first-run tip and OnMenu the collect tip.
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

void Vo_MainUIPanel::btn_go() {
    Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (!info)
        return;
    // The step and the welcome coins it owes go in one save.
    Vo_SaveInfo::SaveHold hold(info);
    info->GuideIndex += 1;
    info->Save();
    if (Vo_ReceiveCoinPanel* page = Zorl::ViewMgr::ShowViewPage<Vo_ReceiveCoinPanel>())
        page->SetCoinCount(kGuideCoins, MeterSource::Gift);
    SetActive(FirstEnterTip, false);
    SetActive(TapHereTip, true);
}

void Vo_MainUIPanel::RefreshLevelUI() {
    Vo_SaveInfo* info = Vo_GameMgr::ExistingInfo();
    if (!info)
        return;
    if (engine::ui::Text* t = LevelTxt.Get())
        t->SetText(std::to_string(info->Level));
    engine::ui::Slider* slider = XpSlider.Get();
    if (!slider)
        return;
    const float target = Vo_LevelManager::instance().GetTager(info->Level);
    // A level with no positive target shows a full bar, which also avoids dividing by zero.
    // Otherwise 30 experience of 120 gives 0.25.
    const float to = target > 0.f ? info->Xp / target : 1.f;
    // Two running tweens would both write the slider. The new one reads its start from the slider,
    // so the bar carries on from where it stands.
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

void Vo_MainUIPanel::SetTimeText(bool b) {
    if (engine::ui::Text* t = Timer.Get())
        t->gameObject()->SetActive(b);
    SetActive(TimerChip, b);
}

void Vo_MainUIPanel::RefreshTimeText(const std::string& text) {
    if (engine::ui::Text* t = Timer.Get())
        t->SetText(text);
}

void Vo_MainUIPanel::SetPropProgress(float value) {
    engine::ui::Image* ring = PropProgress.Get();
    if (!ring)
        return;
    // Same scheme as the experience bar: drop the running move and continue from the fill now
    // shown. `value` is not clamped here, so callers keep it within 0 to 1.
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

void Vo_MainUIPanel::SetMenuCountText(int value) {
    engine::ui::Text* t = MenuCountText.Get();
    if (!t)
        return;
    t->SetText(std::to_string(value));
    // Hides the text's parent, not just the text, so the badge's backdrop goes with the number.
    if (engine::Transform* badge = t->transform()->parent())
        badge->gameObject()->SetActive(value > 0);
}

void Vo_MainUIPanel::AddQuestCount(std::shared_ptr<const engine::ui::Sprite> spr) {
    // Switching it off first makes the next line a real activation even while the effect is still
    // showing; otherwise a second item in quick succession would not restart it.
    SetActive(ef_Item_appear, false);
    SetActive(ef_Item_appear, true);
    if (engine::ui::Image* img = ef_Item_appear_img.Get()) {
        // The picture must be set before the native size, which is taken from it.
        img->SetSprite(std::move(spr));
        img->SetNativeSize();
    }
}

void Vo_MainUIPanel::AddPropCount() {
    SetActive(ef_skill_appear, false);
    SetActive(ef_skill_appear, true);
}

void Vo_MainUIPanel::DressChip(engine::Transform* chip, const std::string& type) {
    engine::GameObject* go = chip->gameObject();
    // A UIRect marks a chip as dressed. Chips are reused, and without this test each flight would
    // add another icon child.
    if (go->GetComponent<engine::ui::UIRect>())
        return;
    engine::ui::UIRect* rect = engine::ui::UIRect::Of(*go);
    rect->SetSizeDelta({120.f, 120.f});
    // The fallback for types not matched below, the coin chip among them.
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

void Vo_MainUIPanel::DressChips(engine::Transform* parent, const std::string& type) {
    if (!parent)
        return;
    // Looks at direct children only and skips those without a chip component, so other widgets
    // under the same parent keep their look. Dressing adds to the child, not to the list being
    // walked.
    for (engine::Transform* child : parent->children())
        if (child->gameObject()->GetComponent<Zorl::CoinChipAnim>())
            DressChip(child, type);
}

void Vo_MainUIPanel::PlayPs(const std::string& type, const glm::vec3& origin,
                            engine::Transform* parent, std::function<void()> del) {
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
    Vo_GameMgr* mgr = Vo_GameMgr::Instance();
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
        if (last->gameObject()->GetComponent<Zorl::CoinChipAnim>())
            DressChip(last, type);
    }
}

float Vo_MainUIPanel::EffectFloor() const {
    // Takes the highest top edge: tops of 180, 240 and 200 give 240. Unset buttons are skipped,
    // while hidden ones still count because their active state is not checked. Measured afresh on
    // each call, so it follows layout changes.
    float top = 0.f;
    for (const auto* b : {&btn_MenuBtn, &btn_Daily, &btn_Skill, &btn_Boost, &btn_ShopBtn})
        if (const engine::ui::Button* button = b->Get())
            if (const engine::ui::UIRect* r = button->rectTransform())
                top = std::max(top, r->CanvasRect().yMax());
    return top;
}
