#include "screens/popups/AdBanner.h"

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewMgr.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/hud/Theme.h"
#include "screens/minigames/SpinWheelPanel.h"
#include "screens/popups/OddsPanel.h"

using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

namespace {

void OpenSlotOdds() {
    // The slot is the board itself: what explains it is what a spin gives.
    OddsPanel::Open("slot_reels");
}
void OpenSpinWheel() {
    arcade::ViewPage::PlayClick();
    arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
}
void OpenCalendar() {
    arcade::ViewPage::PlayClick();
    arcade::ViewMgr::ShowViewPage<CalendarPanel>();
}

// Table keys of each promotion's line and subline, and what its PLAY opens.
struct Promo {
    const char* icon;
    const char* line;
    const char* subline;
    // Null for a promotion nothing can open: the flip cards need a chip won
    // on the tray, so the banner shows the next promotion instead.
    void (*open)();
};
constexpr Promo kPromos[] = {
    {"\U0001F3B0", "banner_slot", "banner_slot_line", &OpenSlotOdds},
    {"\U0001F3A1", "banner_wheel", "banner_wheel_line", &OpenSpinWheel},
    {"\U0001F0CF", "banner_cards", "banner_cards_line", nullptr},
    {"\U0001F4C5", "banner_daily", "banner_daily_line", &OpenCalendar},
};
constexpr size_t kPromoCount = sizeof kPromos / sizeof kPromos[0];

const Promo& PromoFor(const std::string& adId) {
    size_t i = std::hash<std::string>{}(adId) % kPromoCount;
    while (!kPromos[i].open)
        i = (i + 1) % kPromoCount;
    return kPromos[i];
}
constexpr glm::vec4 kStripBody{0.180f, 0.110f, 0.400f, 1.f};

}  // namespace

void AdBanner::ShowBanner(const std::string& adId, std::function<void()> clicked) {
    showing_ = true;
    adId_ = adId;
    clicked_ = std::move(clicked);
    if (AdBanner* banner = Instance.Get())
        banner->Apply();
}

void AdBanner::HideBanner() {
    showing_ = false;
    clicked_ = nullptr;
    if (AdBanner* banner = Instance.Get())
        banner->Apply();
}

void AdBanner::Reset() {
    showing_ = false;
    adId_.clear();
    clicked_ = nullptr;
}

const char* AdBanner::PromoLine() {
    return PromoFor(adId_).line;
}

void AdBanner::Play() {
    if (!showing_)
        return;
    // The network hears of the press first, as it would of a real banner's.
    if (auto clicked = clicked_)
        clicked();
    PromoFor(adId_).open();
}

void AdBanner::Awake() {
    Instance = engine::Ref<AdBanner>(this);
    Apply();
}

void AdBanner::OnDestroy() {
    if (Instance.Get() == this) {
        Instance = {};
        arcade::ViewMgr::SetBottomInset(0.f);
    }
}

void AdBanner::Apply() {
    if (showing_) {
        const Promo& p = PromoFor(adId_);
        if (Art)
            Art->SetText(p.icon);
        LanguageManager* texts = LanguageManager::Instance();
        if (Line)
            Line->SetText(texts->GetTextByKey(p.line));
        if (Subline)
            Subline->SetText(texts->GetTextByKey(p.subline));
    }
    if (Strip)
        Strip->gameObject()->SetActive(showing_);
    ApplyInset();
}

void AdBanner::ApplyInset() {
    // The strip stands on the screen's safe bottom edge; the pages stop
    // above it.
    float safeBottom = 0.f;
    if (Strip && Strip->canvas())
        safeBottom = Strip->canvas()->SafeInsets().bottom;
    inset_ = showing_ ? kHeight + safeBottom : 0.f;
    arcade::ViewMgr::SetBottomInset(inset_);
}

void AdBanner::LateUpdate() {
    // The safe area can change at any time (a turn, a browser's bars).
    float safeBottom = 0.f;
    if (Strip && Strip->canvas())
        safeBottom = Strip->canvas()->SafeInsets().bottom;
    if (showing_ && inset_ != kHeight + safeBottom)
        ApplyInset();
}

AdBanner* AdBanner::BuildUnder(UIRect* uiRoot) {
    UIRect* holder = Theme::Fill("AdBanner", uiRoot);
    holder->SetSafeAreaPadding(true);
    UIRect* strip =
        Theme::Node("Strip", holder, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, kHeight});
    strip->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    strip->SetSizeDelta({0.f, kHeight});
    // It takes the presses on it, so a tap on the banner drops no coin; so
    // does its body reaching down behind a home bar.
    Theme::Paint(strip, kStripBody, nullptr, true);
    UIRect* below = Theme::Node("Below", strip, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 400.f});
    below->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    below->SetSizeDelta({0.f, 400.f});
    Theme::Paint(below, kStripBody, nullptr, true);
    UIRect* rim = Theme::Node("Rim", strip, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 5.f});
    rim->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rim->SetSizeDelta({0.f, 5.f});
    Theme::Paint(rim, Theme::kGold);

    Text* art = Theme::GlowIcon(strip, "Art", {0.f, 0.5f}, {64.f, -4.f}, 150.f, kPromos[0].icon,
                                glm::vec4(1.f, 0.8f, 0.3f, 0.45f));
    Text* line = Theme::Label(
        Theme::Node("Line", strip, {0.f, 0.5f}, {0.f, 0.5f}, {230.f, 24.f}, {590.f, 64.f}), "",
        Theme::kHeading, 50.f, Theme::kGold, TextAnchor::MiddleLeft);
    KeyedText::Patterned(line);
    line->SetWrap(false);
    line->SetBestFit(true, 32.f);
    line->SetOutline(Theme::kNumberOutline, 3.f);
    Text* sub = Theme::Label(
        Theme::Node("Subline", strip, {0.f, 0.5f}, {0.f, 0.5f}, {230.f, -34.f}, {590.f, 44.f}), "",
        Theme::kBody, 30.f, Theme::kText, TextAnchor::MiddleLeft);
    KeyedText::Patterned(sub);
    sub->SetWrap(false);
    sub->SetBestFit(true, 22.f);

    UIRect* play =
        Theme::Node("Play", strip, {1.f, 0.5f}, {1.f, 0.5f}, {-40.f, -4.f}, {196.f, 88.f});
    engine::ui::Button* playButton =
        Theme::MakeButton(play, Theme::kGo, Theme::kGoRim, Theme::Capsule());
    playButton->onClick.AddListener([] { Play(); });
    Text* playLabel =
        Theme::Label(Theme::Fill("Label", play), "", Theme::kHeading, 44.f, Theme::kText);
    KeyedText::Key(playLabel, "banner_play")->SetWrap(false);
    playLabel->SetBestFit(true, 24.f);
    playLabel->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 3.f);

    // The small mark every ad carries in its corner.
    UIRect* mark =
        Theme::Node("AdMark", strip, {0.f, 1.f}, {0.f, 1.f}, {10.f, -14.f}, {96.f, 36.f});
    Theme::Paint(mark, Theme::kGold, Theme::Rounded(8.f));
    Text* adMark = Theme::Label(Theme::Fill("Label", mark), "", Theme::kBody, 24.f, kStripBody);
    KeyedText::Key(adMark, "banner_ad_mark")->SetWrap(false);
    adMark->SetBestFit(true, 14.f);

    auto* banner = holder->gameObject()->AddComponent<AdBanner>();
    banner->Strip = engine::Ref<UIRect>(strip);
    banner->Art = engine::Ref<Text>(art);
    banner->Line = engine::Ref<Text>(line);
    banner->Subline = engine::Ref<Text>(sub);
    banner->btn_Play = engine::Ref<engine::ui::Button>(playButton);
    strip->gameObject()->SetActive(false);
    return banner;
}
