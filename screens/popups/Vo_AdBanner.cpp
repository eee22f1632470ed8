#include "screens/popups/Vo_AdBanner.h"

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewMgr.h"
#include "screens/hud/Theme.h"

using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

namespace {

struct Promo {
    const char* icon;
    const char* line;
    const char* subline;
};
constexpr Promo kPromos[] = {
    {"\U0001F3B0", "SLOT JACKPOT!", "Drop a coin in the slot and spin"},
    {"\U0001F3A1", "SPIN THE WHEEL", "Win tickets for big coin prizes"},
    {"\U0001F0CF", "FLIP THE CARDS", "Match pairs and climb the grades"},
    {"\U0001F4C5", "DAILY GIFTS", "Sign in every day for free coins"},
};
constexpr glm::vec4 kStripBody{0.180f, 0.110f, 0.400f, 1.f};

}  // namespace

// The statics are set before Apply because Apply reads them. A second call with another id while
// the banner is up swaps the promo in place.
void Vo_AdBanner::ShowBanner(const std::string& adId) {
    showing_ = true;
    adId_ = adId;
    if (Vo_AdBanner* banner = Instance.Get())
        banner->Apply();
}

void Vo_AdBanner::HideBanner() {
    showing_ = false;
    if (Vo_AdBanner* banner = Instance.Get())
        banner->Apply();
}

// Touches only the statics: a live strip keeps its look, and the inset its value, until the next
// Apply.
void Vo_AdBanner::Reset() {
    showing_ = false;
    adId_.clear();
}

void Vo_AdBanner::Awake() {
    Instance = engine::Ref<Vo_AdBanner>(this);
    Apply();
}

void Vo_AdBanner::OnDestroy() {
    // If a newer banner has already taken over Instance, the old one must leave both the reference
    // and the inset alone, or it would wipe the state of the banner in use.
    if (Instance.Get() == this) {
        Instance = {};
        Zorl::ViewMgr::SetBottomInset(0.f);
    }
}

void Vo_AdBanner::Apply() {
    if (showing_) {
        const Promo& p =
            kPromos[std::hash<std::string>{}(adId_) % (sizeof kPromos / sizeof kPromos[0])];
        if (Art)
            Art->SetText(p.icon);
        if (Line)
            Line->SetText(p.line);
        if (Subline)
            Subline->SetText(p.subline);
    }
    if (Strip)
        Strip->gameObject()->SetActive(showing_);
    Zorl::ViewMgr::SetBottomInset(showing_ ? kHeight : 0.f);
}

Vo_AdBanner* Vo_AdBanner::BuildUnder(UIRect* uiRoot) {
    UIRect* holder = Theme::Fill("AdBanner", uiRoot);
    UIRect* strip =
        Theme::Node("Strip", holder, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, kHeight});
    strip->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    strip->SetSizeDelta({0.f, kHeight});
    // It takes the presses on it, so a tap on the banner drops no coin.
    Theme::Paint(strip, kStripBody, nullptr, true);
    UIRect* rim = Theme::Node("Rim", strip, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 5.f});
    rim->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rim->SetSizeDelta({0.f, 5.f});
    Theme::Paint(rim, Theme::kGold);

    Text* art = Theme::GlowIcon(strip, "Art", {0.f, 0.5f}, {64.f, -4.f}, 150.f, kPromos[0].icon,
                                glm::vec4(1.f, 0.8f, 0.3f, 0.45f));
    Text* line = Theme::Label(
        Theme::Node("Line", strip, {0.f, 0.5f}, {0.f, 0.5f}, {230.f, 24.f}, {590.f, 64.f}),
        kPromos[0].line, Theme::kHeading, 50.f, Theme::kGold, TextAnchor::MiddleLeft);
    line->SetWrap(false);
    line->SetBestFit(true, 32.f);
    line->SetOutline(Theme::kNumberOutline, 3.f);
    Text* sub = Theme::Label(
        Theme::Node("Subline", strip, {0.f, 0.5f}, {0.f, 0.5f}, {230.f, -34.f}, {590.f, 44.f}),
        kPromos[0].subline, Theme::kBody, 30.f, Theme::kText, TextAnchor::MiddleLeft);
    sub->SetWrap(false);
    sub->SetBestFit(true, 22.f);

    UIRect* play =
        Theme::Node("Play", strip, {1.f, 0.5f}, {1.f, 0.5f}, {-40.f, -4.f}, {196.f, 88.f});
    Theme::Panel(play, Theme::kGo, Theme::kGoRim, Theme::Capsule(), false);
    Text* playLabel =
        Theme::Label(Theme::Fill("Label", play), "PLAY", Theme::kHeading, 44.f, Theme::kText);
    playLabel->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 3.f);

    // The small mark every ad carries in its corner.
    UIRect* mark =
        Theme::Node("AdMark", strip, {0.f, 1.f}, {0.f, 1.f}, {10.f, -14.f}, {62.f, 36.f});
    Theme::Paint(mark, Theme::kGold, Theme::Rounded(8.f));
    Theme::Label(Theme::Fill("Label", mark), "Ad", Theme::kBody, 24.f, kStripBody);

    auto* banner = holder->gameObject()->AddComponent<Vo_AdBanner>();
    banner->Strip = engine::Ref<UIRect>(strip);
    banner->Art = engine::Ref<Text>(art);
    banner->Line = engine::Ref<Text>(line);
    banner->Subline = engine::Ref<Text>(sub);
    strip->gameObject()->SetActive(false);
    return banner;
}
