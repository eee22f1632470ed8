#include "screens/minigames/ScratchCardPanel.h"
#include "screens/popups/OddsPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/TransformTweens.h"
#include "engine/ui/text/Image.h"
#include "framework/CardOnProgress.h"
#include "framework/DoTweenTimerTool.h"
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
#include "screens/minigames/BonusOwed.h"
#include "screens/minigames/MiniGameLook.h"
#include "screens/minigames/TicketShopPanel.h"
#include "screens/shop/ShopPanel.h"
#include "services/core/ServicesFacade.h"

namespace {

constexpr const char* kScratchLoop = "scratch_loop";
// The sound stops this long after the last bit of cover came away.
constexpr float kScratchQuiet = 0.12f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

void SetActive(engine::Component* c, bool on) {
    if (c)
        c->gameObject()->SetActive(on);
}

bool Active(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

void Sound(const char* clip) {
    arcade::MusicUtil::Instance()->PlayEffectMusic(clip, false, false);
}

// Slides a result panel up into place with a small overshoot.
void RiseIn(engine::GameObject* panel) {
    engine::Transform* t = panel->transform();
    auto* rect = panel->GetComponent<engine::ui::UIRect>();
    const glm::vec2 home = rect->anchoredPosition();
    engine::TransformTweens::Kill(t);
    rect->SetAnchoredPosition(home - glm::vec2(0.f, 240.f));
    t->SetLocalScale(glm::vec3(0.8f));
    engine::TransformTweens::LocalMoveY(t, t->localPosition().y + 240.f, 0.35f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
    engine::TransformTweens::Scale(t, glm::vec3(1.f), 0.35f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
}

}  // namespace

void ScratchCardPanel::PoolAwake() {
    ScratchCardPage::PoolAwake();
    ticketsChanged_ = GameEvents::Main().ticketsChanged.Subscribe([this] { RefreshTicketUI(); });
    balances.Bind(CoinAmountTxt, CashText);
    SetActive(winbg, false);
    SetActive(losebg, false);
    SetActive(Free.Get(), false);
    for (auto& ring : card_circle)
        SetActive(ring, false);
    engine::Ref<ScratchCardPanel> self(this);
    arcade::WireButton(btn_PlayOn, this, &ScratchCardPanel::OnPlayOn, arcade::Click::First);
    arcade::WireButton(btn_Double, this, &ScratchCardPanel::OnDouble);
    arcade::WireButton(btn_New, this, &ScratchCardPanel::PurchaseListener, arcade::Click::First);
    arcade::WireButton(btn_Video, this, &ScratchCardPanel::OnVideoCard, arcade::Click::First);
    auto shop = [] { arcade::ViewMgr::ShowViewPage<ShopPanel>(); };
    for (const auto* button : {&btn_CoinOpen, &btn_CashOpen})
        if (engine::ui::Button* b = button->Get())
            b->onClick.AddListener([shop] {
                Sound("button_click");
                shop();
            });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            Sound("button_click");
            if (self)
                self->Hide();
        });
}

void ScratchCardPanel::Show() {
    ViewPage::Show();
    isShowInt = true;
    RefreshTicketUI();
    balances.Refresh();
    // A card left half-scratched stays in play under its cover.
    if (!inPlay_ && !Active(winbg) && !Active(losebg))
        SetActive(Purchase.Get(), true);
    SetClose();
    ServicesFacade::Instance().HideBanner("", "");
}

void ScratchCardPanel::Hide() {
    if (!paid_ && Active(winbg))
        Collect(1);
    StopScratchSound();
    ViewPage::Hide();
    ServicesFacade::Instance().ShowBanner("", "");
}

bool ScratchCardPanel::OnBack() {
    if (inPlay_)
        return true;
    Hide();
    return true;
}

void ScratchCardPanel::StopScratchSound() {
    if (scratching_)
        arcade::MusicUtil::Instance()->StopTargetEffectMusic(kScratchLoop);
    scratching_ = false;
}

void ScratchCardPanel::Update() {
    engine::ui::ScratchSurface* s = EraseProgress.Get();
    const bool live = s && PlayerCard && PlayerCard->activeInHierarchy();
    if (live && s->maskVersion() != maskSeen_) {
        maskSeen_ = s->maskVersion();
        sinceErase_ = 0.f;
    } else {
        sinceErase_ += engine::Time::UnscaledDeltaTime();
    }
    const bool moving = live && sinceErase_ < kScratchQuiet && !s->isCompleted();
    if (moving && !scratching_) {
        scratching_ = true;
        arcade::MusicUtil::Instance()->PlayEffectMusic(kScratchLoop, false, true);
    } else if (!moving && scratching_) {
        StopScratchSound();
    }
}

void ScratchCardPanel::RefreshTicketUI() {
    GameSave* info = GameSession::ExistingInfo();
    // A count stored below zero is no ticket at all.
    const int count = info ? std::max(0, info->ScratchCardCount) : 0;
    if (engine::ui::Text* t = ticketText.Get())
        t->SetText(std::to_string(count));
    if (engine::ui::Text* t = ticket2Text.Get())
        t->SetText("(" + std::to_string(count) + ")");
}

void ScratchCardPanel::PurchaseListener() {
    // Only one card at a time: a press while one is in play takes nothing.
    if (inPlay_)
        return;
    GameSession* mgr = GameSession::Existing();
    if (!mgr)
        return;
    if (!mgr->Info || mgr->Info->ScratchCardCount <= 0) {
        // Refused: the count stays (or is brought back to) none.
        mgr->AddScratchCardCount(-1, glm::vec3(0.f), false);
        if (auto* shop = arcade::ViewMgr::ShowViewPage<TicketShopPanel>())
            shop->ShowAdBtn(true);
        return;
    }
    // The card's prize is owed in the commit that spends the ticket.
    DealOwed();
    mgr->AddScratchCardCount(-1, glm::vec3(0.f), false);
    SetActive(losebg, false);
}

void ScratchCardPanel::StartScrapingCard() {
    DealOwed();
    if (GameSave* info = GameSession::ExistingInfo())
        info->Save();
}

void ScratchCardPanel::PayStored() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info || info->ScratchCardCoin == 0)
        return;
    // No more than a card can pay: two matches of the top winning prize.
    constexpr int kMost = 2 * moneys[kWinningPrizes - 1];
    const int coins = std::clamp(info->ScratchCardCoin, 0, kMost);
    info->ScratchCardCoin = 0;
    if (coins > 0)
        BonusOwed::PayAtHud(coins, 0);
    else
        info->Save();
}

void ScratchCardPanel::DealOwed() {
    // A win still on the panel is paid before the next card takes its place.
    if (!paid_)
        Collect(1);
    ScratchCardPage::StartScrapingCard();
    SetActive(losebg, false);
    getMoney = 0;
    for (auto& ring : card_circles)
        SetActive(ring, false);
    card_circles.clear();
    card_ = ScratchCardGame::Deal(static_cast<int>(yourNum.size()));
    for (size_t i = 0; i < yourNum.size() && i < card_.numbers.size(); ++i) {
        if (engine::ui::Text* t = yourNum[i].Get())
            t->SetText(std::to_string(card_.numbers[i]));
        if (i < numText.size() && numText[i])
            numText[i]->SetText("$ " + std::to_string(card_.prizes[i]));
    }
    for (size_t i = 0; i < winNum.size(); ++i)
        if (engine::ui::Text* t = winNum[i].Get())
            t->SetText(std::to_string(card_.winning[i]));
    for (int m : card_.matches)
        if (static_cast<size_t>(m) < card_circle.size())
            card_circles.push_back(card_circle[static_cast<size_t>(m)]);
    getMoney = card_.money;
    if (GameSave* info = GameSession::ExistingInfo())
        info->ScratchCardCoin = getMoney;
    inPlay_ = true;
    paid_ = true;
    SetActive(scratchHint, true);
    ++deal_;
    SetClose();
}

void ScratchCardPanel::OnCompleted(float progress) {
    ScratchCardPage::OnCompleted(progress);
    StopScratchSound();
    SetActive(scratchHint, false);
    for (auto& ring : card_circles)
        SetActive(ring, true);
    engine::Ref<ScratchCardPanel> self(this);
    const int deal = deal_;
    arcade::DoTweenTimerTool::DoTweenTimer(
        kResultDelay,
        [self, deal] {
            if (self && self->deal_ == deal && self->inPlay_)
                self->ShowResult();
        },
        0);
}

void ScratchCardPanel::ShowResult() {
    inPlay_ = false;
    if (!card_circles.empty()) {
        paid_ = false;
        if (engine::ui::Text* t = ItemAmount.Get())
            t->SetText(LanguageManager::Instance()->Format("scratch_win_coins",
                                                           {std::to_string(getMoney)}));
        SetActive(winbg, true);
        RiseIn(winbg.Get());
        Sound("prize_window");
    } else {
        SetActive(losebg, true);
        RiseIn(losebg.Get());
        Sound("prize_sorry");
    }
    SetClose();
}

void ScratchCardPanel::Collect(int multiple) {
    if (paid_)
        return;
    paid_ = true;
    SetActive(winbg, false);
    GameSession* mgr = GameSession::Existing();
    // Paid off in the credit's own save.
    if (mgr && mgr->Info)
        mgr->Info->ScratchCardCoin = 0;
    if (mgr && getMoney > 0) {
        const glm::vec3 from = HudFrame::WorldOf(gameObject()->GetComponent<engine::ui::UIRect>());
        mgr->AddCoinUI(getMoney * multiple, from, HudFrame::WorldOf(coinPos.Get()), transform(),
                       nullptr, MeterSource::BonusGames);
        HudPanel::DressChips(transform(), "Vo_CoinChipAnimUI");
    }
    SetClose();
}

void ScratchCardPanel::OnPlayOn() {
    Collect(1);
    ShowPurchase();
}

void ScratchCardPanel::OnDouble() {
    if (paid_)
        return;
    engine::Ref<ScratchCardPanel> self(this);
    const int deal = deal_;
    GameSession::Instance()->LookVideo("Vo_ScratchCardPanel", "btn_Double", [self, deal](bool ok) {
        ScratchCardPanel* p = self.Get();
        if (!ok || !p || p->deal_ != deal || p->paid_)
            return;
        p->Collect(2);
        p->ShowPurchase();
        Sound("button_click");
    });
}

void ScratchCardPanel::OnVideoCard() {
    engine::Ref<ScratchCardPanel> self(this);
    const int deal = deal_;
    GameSession::Instance()->LookVideo("Vo_ScratchCardPanel", "btn_Video", [self, deal](bool ok) {
        ScratchCardPanel* p = self.Get();
        // One free card per losing card, however many answers come back.
        if (!ok || !p || p->deal_ != deal || p->inPlay_ || !Active(p->losebg))
            return;
        SetActive(p->losebg, false);
        p->StartScrapingCard();
    });
}

void ScratchCardPanel::ShowPurchase() {
    if (inPlay_)
        return;
    SetActive(Purchase.Get(), true);
    ShowBuyLotteryPanel();
}

void ScratchCardPanel::ShowBuyLotteryPanel() {
    engine::Ref<ScratchCardPanel> self(this);
    arcade::DoTweenTimerTool::DoTweenTimer(
        1.f,
        [self] {
            GameSave* info = GameSession::ExistingInfo();
            if (!self || !self->IsOnScreen() || !info || info->ScratchCardCount != 0 ||
                self->inPlay_)
                return;
            if (auto* shop = arcade::ViewMgr::ShowViewPage<TicketShopPanel>())
                shop->ShowAdBtn(false);
        },
        0);
}

void ScratchCardPanel::SetClose() {
    SetActive(btn_Close.Get(), !inPlay_);
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCardSize{940.f, 1000.f};
constexpr glm::vec2 kCardAt{0.f, 70.f};
// The cover, in the card's frame: over both rows of numbers.
constexpr glm::vec2 kCoverAt{0.f, -65.f};
constexpr glm::vec2 kCoverSize{880.f, 810.f};
constexpr float kBrush = 64.f;
constexpr glm::vec4 kWinBall{0.93f, 0.24f, 0.30f, 1.f};
constexpr glm::vec4 kWinRim{1.f, 0.62f, 0.62f, 1.f};
constexpr glm::vec4 kMyBall{0.27f, 0.36f, 0.86f, 1.f};
constexpr glm::vec4 kMyRim{0.62f, 0.72f, 1.f, 1.f};

// Silver foil: a brushed gradient with diagonal sheen bands and a faint
// diamond weave, rounded at the corners.
std::shared_ptr<const engine::ui::Sprite> FoilSprite() {
    static std::shared_ptr<const engine::ui::Sprite> made = [] {
        constexpr int w = 440, h = 405;
        constexpr float r = 22.f;
        engine::text::Image img(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
                float l = 0.80f - 0.16f * v;
                const float band = std::sin((u + v * 0.6f) * 9.f);
                l += 0.07f * band * band * band;
                const float du = std::fmod(static_cast<float>(x + y) / 22.f, 1.f);
                const float dv = std::fmod(static_cast<float>(x - y + 4 * h) / 22.f, 1.f);
                if (std::min(std::abs(du - 0.5f), std::abs(dv - 0.5f)) < 0.06f)
                    l -= 0.05f;
                l += 0.015f * std::sin(static_cast<float>(y) * 2.3f + static_cast<float>(x) * 0.1f);
                const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, w - r);
                const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, h - r);
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float a = std::clamp(r - d + 0.5f, 0.f, 1.f);
                const auto c = static_cast<uint8_t>(std::clamp(l, 0.f, 1.f) * 255.f);
                img.Set(x, y,
                        {c, c, static_cast<uint8_t>(std::min(255, c + 14)),
                         static_cast<uint8_t>(a * 255.f)});
            }
        }
        auto sprite = engine::ui::Sprite::Bitmap(std::move(img));
        return sprite ? std::move(sprite).value() : Theme::Rounded(r);
    }();
    return made;
}

// A one-line bold caption; `key` names its table text, or is empty for a
// caption of numbers the page writes, which keeps the display face's digits.
Text* Caption(UIRect* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
              const std::string& key, float fontSize, glm::vec4 color) {
    Text* t = Theme::Label(Theme::Node(name, parent, kCentre, pos, size), "", Theme::kHeading,
                           fontSize, color);
    if (!key.empty())
        KeyedText::Key(t, key);
    t->SetWrap(false);
    t->SetBestFit(true, fontSize * 0.6f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    return t;
}

// A result panel under the card: a ribbon, an icon and room for a line.
UIRect* ResultPanel(UIRect* page, const std::string& name, const std::string& titleKey,
                    glm::vec4 body, glm::vec4 rim) {
    UIRect* panel = Theme::Node(name, page, kCentre, {0.f, -650.f}, {960.f, 470.f});
    Theme::Panel(panel, body, rim, Theme::Rounded(48.f), true);
    UIRect* ribbon = Theme::Node("Ribbon", panel, kTop, {0.f, 0.f}, {620.f, 116.f});
    Theme::Panel(ribbon, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(40.f), false);
    Text* t = KeyedText::Key(
        Theme::Label(Theme::Fill("Title", ribbon), "", Theme::kHeading, 66.f, Theme::kText),
        titleKey, 40.f);
    t->SetWrap(false);
    t->SetOutline(Theme::kNumberOutline, 5.f);
    return panel;
}

}  // namespace

void ScratchCardPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<ScratchCardPanel>(root, ViewTemplates::kLayerPopup);
    UIRect* r = UIRect::Of(root);
    KeyedText::Key(MiniGameLook::Backdrop(r, "", glm::vec4(0.55f, 0.25f, 0.9f, 0.35f)),
                   "scratch_title");
    const MiniGameLook::Balances bar = MiniGameLook::BalanceBar(r, "btn_CoinOpen", "btn_CashOpen");
    page->CoinAmountTxt = Ref<Text>(bar.coins);
    page->CashText = Ref<Text>(bar.cash);
    page->btn_CoinOpen = Ref<Button>(bar.coinShop);
    page->btn_CashOpen = Ref<Button>(bar.cashShop);
    page->coinPos = Ref<UIRect>(bar.coinIcon);
    page->btn_Close = Ref<Button>(MiniGameLook::CloseButton(r));
    page->btn_Odds =
        Ref<Button>(OddsPanel::OpenButton(r, {1.f, 0.f}, MiniGameLook::kOddsAt, "scratch_card"));

    // The ticket: a gold frame round a deep violet face.
    UIRect* card = Theme::Node("Ticket", r, kCentre, kCardAt, kCardSize);
    UIRect* face = Theme::Panel(card, glm::vec4(0.16f, 0.09f, 0.34f, 1.f), Theme::kGold,
                                Theme::Rounded(44.f), false);
    Caption(face, "Hint", {0.f, 445.f}, {820.f, 56.f}, "scratch_hint", 40.f, Theme::kGold);
    Caption(face, "WinLabel", {0.f, 378.f}, {820.f, 50.f}, "scratch_winning_numbers", 36.f,
            Theme::kText);
    for (size_t i = 0; i < 2; ++i)
        page->winNum[i] = Ref<Text>(MiniGameLook::Ball(face, "winNum" + std::to_string(i),
                                                       {i == 0 ? -120.f : 120.f, 230.f}, 170.f,
                                                       kWinBall, kWinRim));
    Theme::Paint(Theme::Node("Rule", face, kCentre, {0.f, 130.f}, {780.f, 6.f}),
                 glm::vec4(1.f, 0.82f, 0.25f, 0.5f), Theme::Capsule());
    Caption(face, "YourLabel", {0.f, 88.f}, {820.f, 50.f}, "scratch_your_numbers", 36.f,
            Theme::kText);
    for (int i = 0; i < kNumbers; ++i) {
        const glm::vec2 cell{(i % 3 - 1) * 290.f, i < 3 ? -20.f : -280.f};
        UIRect* slot =
            Theme::Node("yourNum" + std::to_string(i), face, kCentre, cell, {260.f, 250.f});
        UIRect* ring = Theme::Node("card_circle", slot, kCentre, {0.f, 0.f}, {184.f, 184.f});
        Theme::Paint(Theme::Node("Glow", ring, kCentre, {0.f, 0.f}, {300.f, 300.f}),
                     glm::vec4(1.f, 0.85f, 0.3f, 0.6f), Theme::Glow());
        Theme::Paint(ring, Theme::kGold, Theme::Ring(12.f));
        page->card_circle.emplace_back(ring->gameObject());
        page->yourNum.emplace_back(
            MiniGameLook::Ball(slot, "Ball", {0.f, 0.f}, 150.f, kMyBall, kMyRim));
        page->numText.emplace_back(
            Caption(slot, "numText", {0.f, -120.f}, {250.f, 56.f}, "", 44.f, Theme::kGold));
        page->numText.back()->SetText("$ ?");
    }

    UIRect* cover = Theme::Node("PlayerCard", face, kCentre, kCoverAt, kCoverSize);
    auto* surface = cover->gameObject()->AddComponent<engine::ui::ScratchSurface>();
    surface->SetCoverSprite(FoilSprite());
    // About 3.4 canvas units a cell: the torn edge reads as smooth.
    surface->SetMaskResolution(256, 236);
    surface->SetBrushRadius(kBrush);
    // The card finishes at 70 % through CardOnProgress, which uncovers the rest.
    surface->SetCompletionThreshold(1.f);
    cover->gameObject()->AddComponent<arcade::CardOnProgress>();
    page->PlayerCard = Ref<engine::GameObject>(cover->gameObject());
    page->EraseProgress = Ref<engine::ui::ScratchSurface>(surface);

    UIRect* hint = Theme::Node("ScratchHint", r, kCentre, {0.f, -600.f}, {900.f, 200.f});
    Theme::Icon(Theme::Node("Hand", hint, kCentre, {-330.f, 0.f}, {150.f, 150.f}), "\U0001F446",
                110.f);
    KeyedText::Key(Theme::Label(Theme::Node("Text", hint, kCentre, {80.f, 0.f}, {660.f, 160.f}), "",
                                Theme::kBody, 46.f, Theme::kText),
                   "scratch_instructions", 30.f);
    page->scratchHint = Ref<engine::GameObject>(hint->gameObject());
    hint->gameObject()->SetActive(false);

    UIRect* purchase = Theme::Node("Purchase", r, kCentre, {0.f, -560.f}, {700.f, 190.f});
    page->Purchase =
        Ref<Button>(Theme::MakeButton(purchase, Theme::kGo, Theme::kGoRim, Theme::Rounded(54.f)));
    // Clear of the ticket icon on the right.
    Caption(purchase, "Label", {-75.f, 22.f}, {450.f, 90.f}, "scratch_buy", 62.f, Theme::kText);
    page->ticket2Text = Ref<Text>(
        Caption(purchase, "Tickets", {0.f, -52.f}, {520.f, 56.f}, "", 40.f, Theme::kText));
    page->ticket2Text->SetText("(0)");
    Theme::Icon(Theme::Node("Icon", purchase, {1.f, 0.5f}, {-80.f, 10.f}, {110.f, 110.f}),
                "\U0001F39F\uFE0F", 84.f);
    UIRect* free = Theme::Node("Free", r, kCentre, {0.f, -760.f}, {560.f, 130.f});
    page->Free =
        Ref<Button>(Theme::MakeButton(free, Theme::kGoldDeep, Theme::kGold, Theme::Rounded(46.f)));
    Caption(free, "Label", {0.f, 0.f}, {500.f, 90.f}, "scratch_free_card", 56.f, Theme::kText);

    UIRect* count =
        Theme::Node("TicketCount", r, kTop, {-420.f, MiniGameLook::kTitleY - 20.f}, {170.f, 90.f});
    Theme::Panel(count, Theme::kWell, Theme::kPanelRim, Theme::Capsule(), false);
    Theme::Icon(Theme::Node("Icon", count, {0.f, 0.5f}, {0.5f, 0.5f}, {44.f, 0.f}, {70.f, 70.f}),
                "\U0001F39F\uFE0F", 50.f);
    page->ticketText = Ref<Text>(Theme::Number(
        Theme::Node("ticketText", count, {0.f, 0.5f}, {0.f, 0.5f}, {84.f, 0.f}, {80.f, 70.f}), "0",
        48.f));

    UIRect* win = ResultPanel(r, "winbg", "scratch_you_win", glm::vec4(0.13f, 0.10f, 0.36f, 0.98f),
                              Theme::kGold);
    Theme::GlowIcon(win, "Art", kCentre, {-300.f, 55.f}, 150.f, "\U0001FA99",
                    glm::vec4(1.f, 0.8f, 0.3f, 0.55f));
    page->ItemAmount = Ref<Text>(KeyedText::Patterned(
        Theme::Number(Theme::Node("ItemAmount", win, kCentre, {100.f, 55.f}, {620.f, 130.f}), "",
                      96.f, Theme::kGold, TextAnchor::MiddleCenter),
        56.f));
    page->ItemAmount->SetWrap(false);
    page->btn_PlayOn = Ref<Button>(
        PopupFrame::PrimaryButton(win, "", {0.5f, 0.f}, {-228.f, 72.f}, {440.f, 124.f}));
    KeyedText::Button(page->btn_PlayOn.Get(), "popup_collect");
    page->btn_Double =
        Ref<Button>(PopupFrame::VideoButton(win, "", {0.5f, 0.f}, {228.f, 72.f}, {440.f, 124.f}));
    KeyedText::Button(page->btn_Double.Get(), "scratch_double");
    page->winbg = Ref<engine::GameObject>(win->gameObject());

    UIRect* lose = ResultPanel(r, "losebg", "scratch_no_luck",
                               glm::vec4(0.13f, 0.10f, 0.30f, 0.98f), Theme::kPanelRim);
    Theme::GlowIcon(lose, "Art", kCentre, {-330.f, 55.f}, 150.f, "\U0001F340",
                    glm::vec4(0.4f, 0.9f, 0.5f, 0.45f));
    KeyedText::Key(Theme::Label(Theme::Node("Text", lose, kCentre, {90.f, 55.f}, {640.f, 130.f}),
                                "", Theme::kBody, 44.f, Theme::kText),
                   "scratch_no_match", 30.f);
    page->btn_New = Ref<Button>(PopupFrame::PrimaryButton(lose, "", {0.5f, 0.f}, {-228.f, 72.f},
                                                          {440.f, 124.f}, "btn_New"));
    KeyedText::Button(page->btn_New.Get(), "scratch_new_card");
    page->btn_Video =
        Ref<Button>(PopupFrame::VideoButton(lose, "", {0.5f, 0.f}, {228.f, 72.f}, {440.f, 124.f}));
    KeyedText::Button(page->btn_Video.Get(), "bonus_free");
    page->losebg = Ref<engine::GameObject>(lose->gameObject());
}
