#include "screens/menu/MenuPanel.h"
#include "screens/menu/MeterPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"

#include <string>

#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/popups/OddsPanel.h"
#include "screens/popups/ReceiveCashPanel.h"
#include "screens/popups/ReceiveCoinPanel.h"
#include "screens/progression/QuestPanel.h"
#include "screens/settings/SettingsPanel.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        g->SetActive(on);
}

void SetBadge(const engine::Ref<engine::ui::Text>& text, int value) {
    engine::ui::Text* t = text.Get();
    if (!t)
        return;
    t->SetText(std::to_string(value));
    if (engine::Transform* badge = t->transform()->parent())
        badge->gameObject()->SetActive(value > 0);
}

}  // namespace

void MenuPanel::PoolAwake() {
    ViewPage::PoolAwake();
    ticketsChanged_ = GameEvents::Main().ticketsChanged.Subscribe([this] { RefreshUI(); });
    arcade::WireButton(btn_Lottery, this, &MenuPanel::OnLottery, arcade::Click::After);
    arcade::WireButton(btn_SpinWheel, this, &MenuPanel::OnSpinWheel, arcade::Click::After);
    arcade::WireButton(btn_Set, this, &MenuPanel::OnSet, arcade::Click::After);
    arcade::WireButton(btn_Prizes, this, &MenuPanel::OnPrizes, arcade::Click::After);
    arcade::WireButton(btn_FreeCoin, this, &MenuPanel::OnFreeCoin, arcade::Click::After);
    arcade::WireButton(btn_FreeCash, this, &MenuPanel::OnFreeCash, arcade::Click::After);
    arcade::WireButton(btn_Meter, this, &MenuPanel::OnMeter, arcade::Click::After);
    arcade::WireButton(btn_Close, this, &MenuPanel::Hide, arcade::Click::After);
}

void MenuPanel::Show() {
    ViewPage::Show();
    // The guide may have moved on elsewhere (the quest page's free drop).
    GameSave* info = GameSession::ExistingInfo();
    SetActive(CollectTip, info && info->GuideIndex == 2);
    isShowInt = true;
}

void MenuPanel::RefreshUI() {
    GameSave* info = GameSession::ExistingInfo();
    if (!info)
        return;
    const int scratch = info->ScratchCardCount;
    const int spin = info->SpinWheelCount;
    const int claims = arcade::ViewMgr::GetViewPage<QuestPanel>()->GetClaimCount();
    SetBadge(ScratchCardCountText, scratch);
    SetBadge(SpinWheelCountText, spin);
    SetBadge(QuestClaimCountText, claims);
    arcade::ViewMgr::GetViewPage<HudPanel>()->SetMenuCountText(scratch + spin + claims);
}

void MenuPanel::OnLottery() {
    arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
    Hide();
}

void MenuPanel::OnSpinWheel() {
    arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
    Hide();
}

void MenuPanel::OnMeter() {
    // A look at one's own figures is no moment for an interstitial.
    isShowInt = false;
    arcade::ViewMgr::ShowViewPage<MeterPanel>();
    Hide();
}

void MenuPanel::OnSet() {
    arcade::ViewMgr::ShowViewPage<SettingsPanel>();
    Hide();
}

void MenuPanel::OnPrizes() {
    if (GameSave* info = GameSession::ExistingInfo(); info && info->GuideIndex == 2) {
        info->GuideIndex = 3;
        info->Save();
        SetActive(CollectTip, false);
    }
    arcade::ViewMgr::ShowViewPage<QuestPanel>();
    Hide();
}

void MenuPanel::OnFreeCoin() {
    isShowInt = false;
    GameSession::Instance()->LookVideo("Vo_MenuPanel", "btn_FreeCoin", [](bool ok) {
        if (!ok)
            return;
        if (ReceiveCoinPanel* page = arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>())
            page->SetCoinCount(kFreeCoins, MeterSource::Videos);
    });
}

void MenuPanel::OnFreeCash() {
    isShowInt = false;
    GameSession::Instance()->LookVideo("Vo_MenuPanel", "btn_FreeCash", [](bool ok) {
        if (ok)
            ReceiveCashPanel::Open(kFreeCash);
    });
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kTile{340.f, 280.f};
// The tiles' rows leave a gap the guide's bubble fits in.
constexpr float kTopRow = 340.f;
constexpr float kLowRow = -16.f;

// Too low for two lines at any size the best fit tries, so a long
// translation shrinks on one line rather than breaking.
void OneLine(Text* label) {
    if (!label)
        return;
    auto* box = label->gameObject()->GetComponent<UIRect>();
    box->SetSizeDelta({box->sizeDelta().x, 66.f});
}

// The row under the tiles: the meter and the odds capsules, a gap between.
constexpr float kRowY = -214.f;
constexpr float kRowHeight = 92.f;
constexpr float kMeterWidth = 372.f;
constexpr float kOddsWidth = 316.f;

// A capsule of the row from `left` (card units from its centre), `width`
// wide: `icon` at its left end, the keyed label on one line beside it.
Button* RowButton(UIRect* card, const char* name, float left, float width, const char* icon,
                  const char* key) {
    UIRect* row =
        Theme::Node(name, card, kCentre, {left + width / 2.f, kRowY}, {width, kRowHeight});
    Button* b = Theme::MakeButton(row, Theme::kButton, Theme::kButtonRim, Theme::Capsule());
    Theme::Icon(Theme::Node("Icon", row, {0.f, 0.5f}, {40.f, 0.f}, {60.f, 60.f}), icon, 44.f);
    Text* label =
        Theme::Label(Theme::Node("Label", row, kCentre, {36.f, 0.f}, {width - 124.f, 70.f}), "",
                     Theme::kHeading, 42.f, Theme::kText);
    label->SetWrap(false);
    label->SetBestFit(true, 20.f);
    label->SetOutline(Theme::kNumberOutline, 3.f);
    KeyedText::Key(label, key);
    return b;
}

Text* TileBadge(Button* tile, const char* name) {
    Text* t = Theme::Badge(tile->rectTransform(), name, {-18.f, -18.f});
    t->transform()->parent()->gameObject()->SetActive(false);
    return t;
}

}  // namespace

void MenuPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<MenuPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "", {860.f, 1260.f});
    KeyedText::Key(parts.title, "hud_menu");
    UIRect* card = parts.card;
    const float x = kTile.x / 2.f + 14.f;
    Button* lottery =
        PopupFrame::Tile(card, "btn_Lottery", {-x, kTopRow}, kTile, "\U0001F39F\uFE0F", "");
    KeyedText::Button(lottery, "menu_scratch");
    Button* spin = PopupFrame::Tile(card, "btn_SpinWheel", {x, kTopRow}, kTile, "\U0001F3A1", "");
    KeyedText::Button(spin, "menu_spin_wheel");
    Button* prizes = PopupFrame::Tile(card, "btn_Prizes", {-x, kLowRow}, kTile, "\U0001F381", "");
    KeyedText::Button(prizes, "menu_prizes");
    Button* set = PopupFrame::Tile(card, "btn_Set", {x, kLowRow}, kTile, "\u2699\uFE0F", "");
    KeyedText::Button(set, "settings_title");
    page->btn_Lottery = Ref<Button>(lottery);
    page->btn_SpinWheel = Ref<Button>(spin);
    page->btn_Prizes = Ref<Button>(prizes);
    page->btn_Set = Ref<Button>(set);
    page->ScratchCardCountText = Ref<Text>(TileBadge(lottery, "ScratchBadge"));
    page->SpinWheelCountText = Ref<Text>(TileBadge(spin, "SpinBadge"));
    page->QuestClaimCountText = Ref<Text>(TileBadge(prizes, "QuestBadge"));

    page->btn_FreeCoin = Ref<Button>(
        PopupFrame::VideoButton(card, "", kBottom, {0.f, 222.f}, {700.f, 136.f}, "btn_FreeCoin"));
    OneLine(KeyedText::Button(page->btn_FreeCoin.Get(), "menu_free_coins",
                              {std::to_string(kFreeCoins)}));
    page->btn_FreeCash = Ref<Button>(
        PopupFrame::VideoButton(card, "", kBottom, {0.f, 64.f}, {700.f, 136.f}, "btn_FreeCash"));
    OneLine(
        KeyedText::Button(page->btn_FreeCash.Get(), "menu_free_cash", {std::to_string(kFreeCash)}));
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));
    // A row in the gap between the tiles and the video buttons, as wide as
    // the tiles: the meter and the odds, each a capsule with its label inside,
    // so nothing of either reaches past the card to the HUD under its edges.
    const float rowEdge = x + kTile.x / 2.f;
    page->btn_Meter = Ref<Button>(
        RowButton(card, "btn_Meter", -rowEdge, kMeterWidth, "\U0001F4CA", "meter_title"));
    page->btn_Odds = Ref<Button>(
        RowButton(card, "btn_Odds", rowEdge - kOddsWidth, kOddsWidth, "\U0001F3B2", "odds_title"));
    page->btn_Odds->onClick.AddListener([] { OddsPanel::Open(); });

    // The guide's pointer at the prizes tile, its bubble in the gap above.
    constexpr float kBubble = 62.f;
    const float gap = (kTopRow + kLowRow) / 2.f;
    UIRect* tip =
        Theme::Node("CollectTip", card, kCentre, {0.f, gap + kBubble / 2.f - 75.f}, {640.f, 150.f});
    UIRect* bubble = Theme::Node("Bubble", tip, kTop, {0.f, 0.f}, {620.f, kBubble});
    Theme::Panel(bubble, Theme::kGoldDeep, Theme::kGold, Theme::Capsule(), false);
    Text* say = Theme::Label(Theme::Fill("Text", bubble), "", Theme::kHeading, 36.f, Theme::kText);
    KeyedText::Key(say, "menu_collect_tip")->SetWrap(false);
    say->SetBestFit(true, 22.f);
    say->SetOutline(Theme::kNumberOutline, 3.f);
    Theme::Icon(
        Theme::Node("Hand", tip, {0.f, 0.f}, {0.5f, 0.5f}, {320.f - x, -50.f}, {120.f, 120.f}),
        "\U0001F447", 96.f);
    page->CollectTip = Ref<engine::GameObject>(tip->gameObject());
    tip->gameObject()->SetActive(false);
}
