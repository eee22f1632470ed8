#include "screens/shop/ShopPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/TransformTweens.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "services/core/ServicesFacade.h"

namespace {

using engine::DateTime;

constexpr float kWaitingAlpha = 0.6f;
constexpr int64_t kWaitTicks = ShopPanel::kGiftMinutes * DateTime::kTicksPerMinute;

}  // namespace

void ShopPanel::PoolAwake() {
    ViewPage::PoolAwake();
    balances.Bind(CoinAmountTxt, CashText);
    engine::Ref<ShopPanel> self(this);
    arcade::WireButton(btn_FreeCoin, this, &ShopPanel::OnFreeCoin);
    arcade::WireButton(btn_FreeCash, this, &ShopPanel::OnFreeCash);
    arcade::WireButton(btn_FreeProp, this, &ShopPanel::OnFreeProp);
    arcade::WireButton(btn_Collect, this, &ShopPanel::OnCollect);
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            if (ShopPanel* p = self.Get())
                p->Hide();
            arcade::ViewPage::PlayClick();
        });
    CountDown();
    // Wall-clock based, so the tick's own clock only sets the pace.
    engine::Scheduler::Main().ScheduleRepeating(
        1.f, 1.f,
        [self] {
            if (ShopPanel* p = self.Get())
                p->CountDown();
        },
        engine::TimeBase::Real, this, "CountDown");
}

void ShopPanel::Show() {
    ViewPage::Show();
    ++_showing;
    isShowInt = true;
    balances.Refresh();
    WriteStock();
}

void ShopPanel::WriteStock() {
    if (GameSave* info = GameSession::ExistingInfo()) {
        if (engine::ui::Text* t = HammerCount.Get())
            t->SetText("X" + std::to_string(info->HammerCount));
        if (engine::ui::Text* t = BombCount.Get())
            t->SetText("X" + std::to_string(info->BombCount));
        if (engine::ui::Text* t = ShakeCount.Get())
            t->SetText("X" + std::to_string(info->ShakeCount));
    }
}

bool ShopPanel::IsReady() const {
    const engine::ui::StateAnimation* a = _collectTimeAnim.Get();
    return a && a->enabled();
}

void ShopPanel::SetReady(bool ready) {
    if (engine::ui::StateAnimation* a = _collectTimeAnim.Get())
        a->SetEnabled(ready);
    if (engine::ui::Button* b = btn_Collect.Get()) {
        b->SetInteractable(ready);
        // Waiting, the button is dimmed under its countdown.
        if (auto* group = b->gameObject()->GetComponent<engine::ui::CanvasGroup>())
            group->SetAlpha(ready ? 1.f : kWaitingAlpha);
    }
    if (engine::GameObject* dot = arcade::ViewMgr::GetViewPage<HudPanel>()->ShopBtnpoint.Get())
        dot->SetActive(ready);
}

std::string ShopPanel::FormatLeft(DateTime::TimeSpan left) {
    // Whole seconds rounded up, so the last second reads 00:01, never 00:00.
    const int64_t seconds = std::max<int64_t>(
        0, (left.Ticks() + DateTime::kTicksPerSecond - 1) / DateTime::kTicksPerSecond);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

void ShopPanel::CountDown() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    const DateTime now = DateTime::Now();
    DateTime::TimeSpan left = info->CollectTime - now;
    // A gift time further off than one wait was set under a clock that has
    // since gone back; the player waits one wait from now, not the gap.
    if (left.Ticks() > kWaitTicks) {
        engine::Log::Warning("shop gift was due " + FormatLeft(left) +
                             " from now (the clock went back); it is due in " +
                             FormatLeft(DateTime::TimeSpan(kWaitTicks)) + " instead");
        info->CollectTime = now.AddTicks(kWaitTicks);
        info->Save();
        left = DateTime::TimeSpan(kWaitTicks);
    }
    if (left.Ticks() > 0) {
        if (IsReady())
            SetReady(false);
        if (engine::ui::Text* t = CollectTime.Get())
            t->SetText(FormatLeft(left));
    } else {
        if (!IsReady())
            SetReady(true);
        if (engine::ui::Text* t = CollectTime.Get())
            t->SetText(LanguageManager::Instance()->GetTextByKey("popup_collect"));
    }
    if (engine::ui::Image* ring = wheelslider.Get())
        ring->SetFillAmount(
            std::clamp(1.f - static_cast<float>(left.TotalSeconds() / 900.0), 0.f, 1.f));
}

void ShopPanel::OnFreeCoin() {
    arcade::ViewPage::PlayClick();
    GameSession::Instance()->LookVideo("Vo_ShopPanel", "btn_FreeCoin", [](bool ok) {
        if (ok)
            arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>()->SetCoinCount(kFreeCoins,
                                                                            MeterSource::Videos);
    });
}

void ShopPanel::OnFreeCash() {
    arcade::ViewPage::PlayClick();
    GameSession::Instance()->LookVideo("Vo_ShopPanel", "btn_FreeCash", [](bool ok) {
        if (ok)
            ReceiveCashPanel::Open(kFreeCash);
    });
}

void ShopPanel::OnFreeProp() {
    arcade::ViewPage::PlayClick();
    engine::Ref<ShopPanel> self(this);
    GameSession::Instance()->LookVideo("Vo_ShopPanel", "btn_FreeProp", [self](bool ok) {
        if (!ok)
            return;
        const int prop = engine::Random::Range(0, 3);
        GameSession::Instance()->AddPropCount(prop, 1);
        if (ShopPanel* p = self.Get())
            p->ShowPropGained(prop);
    });
}

namespace {

constexpr const char* kPropIcons[] = {"\U0001F4A3", "\U0001F528", "\U0001FAE8"};

}  // namespace

void ShopPanel::ShowPropGained(int propIndex) {
    const engine::Ref<engine::ui::Text>* counts[] = {&BombCount, &HammerCount, &ShakeCount};
    engine::ui::Text* count = propIndex >= 0 && propIndex < 3 ? counts[propIndex]->Get() : nullptr;
    engine::ui::UIRect* root = gameObject()->GetComponent<engine::ui::UIRect>();
    engine::ui::Button* offer = btn_FreeProp.Get();
    if (!count || !root || !offer || !IsOnScreen()) {
        WriteStock();
        Hide();
        return;
    }
    // From the offer's icon to the slot's icon, in the page's own space.
    auto local = [root](const engine::ui::UIRect* r) {
        return root->CanvasToLocal(r->LocalToCanvas(r->rect().center())).value_or(glm::vec2(0.f));
    };
    auto iconOf = [](engine::ui::UIRect* holder) {
        engine::Transform* icon = holder ? holder->transform()->Find("Icon") : nullptr;
        engine::ui::UIRect* r =
            icon ? icon->gameObject()->GetComponent<engine::ui::UIRect>() : nullptr;
        return r ? r : holder;
    };
    engine::ui::UIRect* tile = offer->rectTransform()->parentRect();
    engine::ui::UIRect* slot = count->rectTransform()->parentRect();
    const glm::vec2 from = local(tile ? iconOf(tile) : offer->rectTransform());
    const glm::vec2 to = local(slot ? iconOf(slot) : count->rectTransform());
    engine::ui::UIRect* flier = Theme::Node(kPropFlight, root, {0.5f, 0.5f}, from, {150.f, 150.f});
    Theme::Icon(flier, kPropIcons[propIndex], 120.f);
    engine::Ref<engine::ui::UIRect> ref(flier);
    // Up and over in an arc, shrinking into the slot.
    const glm::vec2 lift = (from + to) * 0.5f + glm::vec2(0.f, 260.f);
    auto place = [ref, from, to, lift](float t) {
        if (engine::ui::UIRect* r = ref.Get()) {
            const float u = 1.f - t;
            r->SetAnchoredPosition(u * u * from + 2.f * u * t * lift + t * t * to);
            r->transform()->SetLocalScale(glm::vec3(1.3f - 0.5f * t));
        }
    };
    place(0.f);
    auto progress = std::make_shared<float>(0.f);
    engine::Ref<ShopPanel> self(this);
    const int showing = _showing;
    engine::Tweens()
        .To([progress] { return *progress; },
            [progress, place](float t) {
                *progress = t;
                place(t);
            },
            1.f, kPropFlightSeconds)
        .SetDelay(kPropFlightDelay)
        .SetEase(engine::Ease::InOutQuad)
        .SetUpdate(true)
        .SetLink(flier->LifeToken())
        .OnComplete([self, ref, propIndex, showing] {
            if (engine::ui::UIRect* r = ref.Get()) {
                r->gameObject()->SetActive(false);
                engine::World::Main().Destroy(r->gameObject());
            }
            if (ShopPanel* p = self.Get())
                p->PropLanded(propIndex, showing);
        });
}

void ShopPanel::PropLanded(int propIndex, int showing) {
    WriteStock();
    const engine::Ref<engine::ui::Text>* counts[] = {&BombCount, &HammerCount, &ShakeCount};
    if (engine::ui::Text* count = counts[propIndex]->Get()) {
        if (engine::ui::UIRect* slot = count->rectTransform()->parentRect()) {
            engine::TransformTweens::Kill(slot->transform(), true);
            engine::TransformTweens::PunchScale(slot->transform(), glm::vec3(0.35f), 0.45f, 6)
                .SetUpdate(true);
            // "+1" rises from the count and fades.
            engine::ui::UIRect* plus =
                Theme::Node("PlusOne", slot, {0.5f, 0.5f}, {40.f, 20.f}, {160.f, 80.f});
            Theme::Number(plus, "+1", 56.f, Theme::kGold, engine::ui::TextAnchor::MiddleCenter);
            auto* group = plus->gameObject()->AddComponent<engine::ui::CanvasGroup>();
            engine::Ref<engine::ui::UIRect> pref(plus);
            engine::Ref<engine::ui::CanvasGroup> gref(group);
            engine::Tweens()
                .To([pref] { return pref ? pref->anchoredPosition().y : 0.f; },
                    [pref, gref](float y) {
                        if (engine::ui::UIRect* r = pref.Get())
                            r->SetAnchoredPosition({40.f, y});
                        if (engine::ui::CanvasGroup* g = gref.Get())
                            g->SetAlpha(std::clamp((70.f - y) / 30.f, 0.f, 1.f));
                    },
                    70.f, kPropHideDelay)
                .SetEase(engine::Ease::OutQuad)
                .SetUpdate(true)
                .SetLink(plus->LifeToken())
                .OnComplete([pref] {
                    if (engine::ui::UIRect* r = pref.Get()) {
                        r->gameObject()->SetActive(false);
                        engine::World::Main().Destroy(r->gameObject());
                    }
                });
        }
    }
    engine::Ref<ShopPanel> self(this);
    engine::Scheduler::Main().Schedule(
        kPropHideDelay,
        [self, showing] {
            if (ShopPanel* p = self.Get(); p && p->_showing == showing && p->IsOnScreen())
                p->Hide();
        },
        engine::TimeBase::Real, this, "PropHide");
}

void ShopPanel::OnCollect() {
    arcade::ViewPage::PlayClick();
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    if (engine::ui::Button* b = btn_Collect.Get())
        b->SetInteractable(false);
    // The gift and the wait for the next one go in one save.
    GameSave::SaveHold hold(info);
    GameSession* mgr = GameSession::Instance();
    mgr->AddCoinUI(kGiftCoins,
                   HudFrame::WorldOf(btn_Collect ? btn_Collect->rectTransform() : nullptr),
                   HudFrame::WorldOf(coinPos.Get()), transform(), nullptr, MeterSource::Shop);
    HudPanel::DressChips(transform(), "Vo_CoinChipAnimUI");
    info->CollectTime = DateTime::Now().AddTicks(kWaitTicks);
    info->Save();
    ServicesFacade::Instance().ShowInters("ShopPanel", "FreeCoin", [] {});
}

namespace {

using engine::Ref;
using engine::ui::StateAnimation;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr const char* kCoin = "\U0001FA99";
constexpr const char* kCash = "\U0001F4B5";
constexpr const char* kHammer = "\U0001F528";
constexpr const char* kBomb = "\U0001F4A3";
constexpr const char* kShake = "\U0001FAE8";
constexpr const char* kGift = "\U0001F381";
constexpr const char* kDice = "\U0001F3B2";

// A balance pill: icon at the left, the number after it; returns the number.
Text* Balance(UIRect* parent, const char* name, glm::vec2 pos, const char* icon, glm::vec4 color,
              Ref<UIRect>& anchor) {
    UIRect* pill = Theme::Node(name, parent, kTop, pos, {380.f, 84.f});
    Theme::Panel(pill, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    UIRect* ic = Theme::Node("Icon", pill, kLeft, kCentre, {50.f, 0.f}, {70.f, 70.f});
    Theme::Icon(ic, icon, 52.f);
    anchor = Ref<UIRect>(ic);
    Text* n = Theme::Number(Theme::Node("Amount", pill, kLeft, kLeft, {92.f, 0.f}, {270.f, 70.f}),
                            "0", 48.f, color);
    n->SetWrap(false);
    n->SetBestFit(true, 28.f);
    return n;
}

// One prop of the stock: icon and "X" count.
Text* Stock(UIRect* parent, const char* name, float x, const char* icon) {
    UIRect* node = Theme::Node(name, parent, kCentre, {x, 0.f}, {240.f, 100.f});
    Theme::Icon(Theme::Node("Icon", node, kLeft, kCentre, {50.f, 0.f}, {90.f, 90.f}), icon, 70.f);
    return Theme::Number(Theme::Node("Count", node, kLeft, kLeft, {104.f, 0.f}, {130.f, 80.f}),
                         "X0", 48.f, Theme::kText);
}

// A video offer: a tile with its icon, what it gives (the table's pattern
// `what` with `amount`), and a FREE button with a play mark (object `name`).
engine::ui::Button* Offer(UIRect* parent, const std::string& name, float x, const char* icon,
                          glm::vec4 glow, const char* what, int amount) {
    UIRect* tile = Theme::Node(name + "Tile", parent, kCentre, {x, 0.f}, {290.f, 400.f});
    UIRect* body =
        Theme::Panel(tile, Theme::kButton, Theme::kButtonRim, Theme::Rounded(32.f), false);
    PopupFrame::RewardIcon(body, "Icon", kTop, {0.f, -16.f}, 170.f, icon, glow);
    Text* t = Theme::Label(Theme::Node("What", body, kCentre, {0.f, -50.f}, {260.f, 50.f}), "",
                           Theme::kHeading, 40.f, Theme::kGold);
    KeyedText::Key(t, what, {std::to_string(amount)})->SetWrap(false);
    t->SetBestFit(true, 24.f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    engine::ui::Button* free =
        PopupFrame::VideoButton(body, "", {0.5f, 0.f}, {0.f, 18.f}, {264.f, 96.f}, name);
    if (Text* label = KeyedText::Button(free, "shop_free")) {
        // Too low for two lines at any size the best fit tries, so a long
        // word shrinks on one line rather than breaking inside.
        auto* box = label->gameObject()->GetComponent<UIRect>();
        box->SetSizeDelta({box->sizeDelta().x, 56.f});
        label->SetBestFit(true, 18.f);
    }
    return free;
}

}  // namespace

void ShopPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<ShopPanel>(root, ViewTemplates::kLayerPopup);
    const glm::vec2 size{1000.f, 1300.f};
    PopupFrame::Parts parts = PopupFrame::Build(root, "", size, {0.f, 20.f});
    KeyedText::Key(parts.title, "hud_shop");
    UIRect* card = parts.card;
    page->btn_Close = Ref<engine::ui::Button>(PopupFrame::CloseButton(card));

    page->CoinAmountTxt =
        Ref<Text>(Balance(card, "Coins", {-200.f, -150.f}, kCoin, Theme::kGold, page->coinPos));
    page->CashText =
        Ref<Text>(Balance(card, "Cash", {200.f, -150.f}, kCash, Theme::kCash, page->cashPos));

    UIRect* stock = Theme::Node("Props", card, kTop, {0.f, -260.f}, {900.f, 120.f});
    Theme::Panel(stock, Theme::kWell, Theme::kPanelRim, Theme::Rounded(30.f), false);
    page->HammerCount = Ref<Text>(Stock(stock, "Hammer", -290.f, kHammer));
    page->BombCount = Ref<Text>(Stock(stock, "Bomb", 0.f, kBomb));
    page->ShakeCount = Ref<Text>(Stock(stock, "Shake", 290.f, kShake));

    // The timed gift: a ring filling over the wait around the gift, the
    // countdown or "COLLECT" under it.
    UIRect* gift = Theme::Node("Gift", card, kTop, {0.f, -410.f}, {900.f, 380.f});
    UIRect* giftBody = Theme::Panel(gift, glm::vec4(0.30f, 0.16f, 0.42f, 1.f), Theme::kGold,
                                    Theme::Rounded(36.f), false);
    UIRect* ringNode = Theme::Node("Ring", giftBody, kLeft, {40.f, 0.f}, {300.f, 300.f});
    Theme::Paint(ringNode, glm::vec4(0.f, 0.f, 0.f, 0.35f), Theme::Ring(26.f));
    UIRect* fill = Theme::Fill("wheelslider", ringNode);
    engine::ui::Image* ring = Theme::Paint(fill, Theme::kGold, Theme::Ring(26.f));
    ring->SetFillMethod(engine::ui::FillMethod::Radial360);
    ring->SetFillAmount(1.f);
    page->wheelslider = Ref<engine::ui::Image>(ring);
    Theme::Icon(Theme::Node("Icon", ringNode, kCentre, {0.f, 0.f}, {180.f, 180.f}), kGift, 140.f);
    Text* free =
        Theme::Label(Theme::Node("Title", giftBody, kCentre, {170.f, 110.f}, {480.f, 70.f}), "",
                     Theme::kHeading, 50.f, Theme::kGold);
    KeyedText::Key(free, "shop_gift_title", {std::to_string(kGiftCoins)})->SetWrap(false);
    free->SetBestFit(true, 30.f);
    free->SetOutline(Theme::kNumberOutline, 4.f);
    KeyedText::Key(PopupFrame::Body(giftBody, "Every", {170.f, 50.f}, {480.f, 50.f}, ""),
                   "shop_gift_every", {std::to_string(kGiftMinutes)})
        ->SetBestFit(true, 24.f);
    UIRect* collect =
        Theme::Node(PopupFrame::kCollect, giftBody, kCentre, {170.f, -80.f}, {420.f, 130.f});
    auto* button = Theme::MakeButton(collect, Theme::kGo, Theme::kGoRim, Theme::Rounded(46.f));
    button->SetInteractable(false);
    collect->gameObject()->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(kWaitingAlpha);
    page->btn_Collect = Ref<engine::ui::Button>(button);
    UIRect* label = Theme::Fill("CollectTime", collect);
    Text* time = Theme::Number(label, "", 58.f, Theme::kText, TextAnchor::MiddleCenter);
    KeyedText::Key(time, "popup_collect")->SetWrap(false);
    time->SetBestFit(true, 30.f);
    time->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 4.f);
    page->CollectTime = Ref<Text>(time);
    // Ready: the label rocks gently. The page starts not ready; the first
    // tick decides.
    auto* anim = label->gameObject()->AddComponent<StateAnimation>();
    StateAnimation::State rotate;
    rotate.tracks = {{StateAnimation::Property::Rotation, glm::vec4(0.f, 0.f, 4.f, 0.f), 0.45f,
                      engine::Ease::InOutSine, 0.f, glm::vec4(0.f, 0.f, -4.f, 0.f)}};
    rotate.loops = -1;
    rotate.loopType = engine::LoopType::Yoyo;
    anim->AddState("rotate", rotate);
    anim->defaultState = "rotate";
    anim->SetEnabled(false);
    page->_collectTimeAnim = Ref<StateAnimation>(anim);

    UIRect* offers = Theme::Node("Offers", card, kTop, {0.f, -830.f}, {940.f, 400.f});
    page->btn_FreeCoin = Ref<engine::ui::Button>(Offer(offers, "btn_FreeCoin", -310.f, kCoin,
                                                       glm::vec4(1.f, 0.8f, 0.3f, 0.45f),
                                                       "reward_plus_coins", kFreeCoins));
    page->btn_FreeCash = Ref<engine::ui::Button>(Offer(offers, "btn_FreeCash", 0.f, kCash,
                                                       glm::vec4(0.4f, 1.f, 0.5f, 0.4f),
                                                       "reward_plus_cash", kFreeCash));
    page->btn_FreeProp =
        Ref<engine::ui::Button>(Offer(offers, "btn_FreeProp", 310.f, kDice,
                                      glm::vec4(0.4f, 0.7f, 1.f, 0.4f), "reward_plus_power_up", 1));
}
