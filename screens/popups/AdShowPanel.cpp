#include "screens/popups/AdShowPanel.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

#include <cmath>
#include <functional>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/popups/AdBanner.h"

namespace {

// The house ads: each pitches one feature of the game (table keys of its
// title and its pitch).
struct HouseAd {
    const char* icon;
    const char* title;
    const char* pitch;
};
constexpr HouseAd kHouseAds[] = {
    {"\U0001F3B0", "ad_slot_jackpot", "ad_slot_jackpot_pitch"},
    {"\U0001F3A1", "menu_spin_wheel", "ad_spin_wheel_pitch"},
    {"\U0001F0CF", "ad_flip_cards", "ad_flip_cards_pitch"},
    {"\U0001F4A3", "ad_bomb_blast", "ad_bomb_blast_pitch"},
    {"\U0001F3DB", "ad_mega_dozer", "ad_mega_dozer_pitch"},
};

std::string TableText(const char* key) {
    return LanguageManager::Instance()->GetTextByKey(key);
}

// Forwards the network's requests to the page, wherever it is.
class PagePresenter final : public engine::AdPresenter {
public:
    void PresentFullScreen(const engine::AdPresentation& ad,
                           engine::AdPresenterCallbacks callbacks) override {
        AdShowPanel* page = arcade::ViewMgr::ShowViewPage<AdShowPanel>();
        if (!page) {
            if (callbacks.failed)
                callbacks.failed("no ad page");
            return;
        }
        page->Present(ad, std::move(callbacks));
    }
    void ShowBanner(const engine::AdInfo& info, engine::BannerCallbacks callbacks) override {
        AdBanner::ShowBanner(info.adId, std::move(callbacks.clicked));
    }
    void HideBanner() override { AdBanner::HideBanner(); }
};

}  // namespace

void AdShowPanel::PoolAwake() {
    ViewPage::PoolAwake();
    if (btn_Close)
        btn_Close->onClick.AddListener([this] { OnClose(); });
}

void AdShowPanel::Present(const engine::AdPresentation& ad,
                          engine::AdPresenterCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
    presenting_ = true;
    countdownDone_ = false;
    rewarded_ = ad.format == engine::AdFormat::Rewarded;
    remaining_ = std::max(0.f, ad.countdownSeconds);
    shownSecond_ = -1;
    const HouseAd& house = kHouseAds[std::hash<std::string>{}(ad.creative + ad.adId) %
                                     (sizeof kHouseAds / sizeof kHouseAds[0])];
    if (Art)
        Art->SetText(house.icon);
    if (Title)
        Title->SetText(TableText(house.title));
    if (Pitch)
        Pitch->SetText(TableText(house.pitch));
    if (btn_Close)
        btn_Close->gameObject()->SetActive(false);
    if (callbacks_.displayed)
        callbacks_.displayed();
}

void AdShowPanel::Update() {
    if (!presenting_ || countdownDone_)
        return;
    // Ads play in real time, whatever the game does with its own clock.
    remaining_ -= engine::Time::UnscaledDeltaTime();
    const int second = static_cast<int>(std::ceil(std::max(0.f, remaining_)));
    if (second != shownSecond_ && Countdown) {
        shownSecond_ = second;
        Countdown->SetText(LanguageManager::Instance()->Format(
            rewarded_ ? "ad_reward_in" : "ad_ends_in", {std::to_string(second)}));
    }
    if (remaining_ > 0.f)
        return;
    countdownDone_ = true;
    if (Countdown)
        Countdown->SetText(rewarded_ ? TableText("ad_reward_earned") : "");
    if (btn_Close)
        btn_Close->gameObject()->SetActive(true);
    if (callbacks_.countdownFinished)
        callbacks_.countdownFinished();
}

void AdShowPanel::OnClose() {
    if (!presenting_)
        return;
    presenting_ = false;
    arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    arcade::ViewMgr::HideViewPage<AdShowPanel>();
    auto closed = std::move(callbacks_.closed);
    callbacks_ = {};
    if (closed)
        closed();
}

bool AdShowPanel::OnBack() {
    if (countdownDone_)
        OnClose();
    return true;
}

std::shared_ptr<engine::AdPresenter> AdShowPanel::MakePresenter() {
    return std::make_shared<PagePresenter>();
}

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

constexpr const char* kSlots = "\U0001F3B0";

}  // namespace

// The house ad the simulated network shows: a full-screen page above all
// others but the toasts.
void AdShowPanel::BuildTemplate(GameObject& root) {
    auto* page = Theme::PageRoot<AdShowPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kNight, nullptr, true);
    UIRect* glow = Theme::Node("Glow", r, kCentre, {0.f, 260.f}, {1200.f, 1200.f});
    Theme::Paint(glow, glm::vec4(0.45f, 0.3f, 0.9f, 0.4f), Theme::Glow());
    KeyedText::Key(Theme::Label(Theme::Node("Tag", r, kTop, {0.f, -150.f}, {600.f, 60.f}), "",
                                Theme::kHeading, 40.f, Theme::kTextDim),
                   "ad_tag");
    page->Art = Ref<Text>(Theme::GlowIcon(r, "Art", kCentre, {0.f, 380.f}, 420.f, kSlots,
                                          glm::vec4(1.f, 0.8f, 0.3f, 0.5f)));
    page->Title =
        Ref<Text>(Theme::Label(Theme::Node("Title", r, kCentre, {0.f, 40.f}, {1000.f, 160.f}), "",
                               Theme::kHeading, 110.f, Theme::kGold));
    page->Title->SetOutline(Theme::kNumberOutline, 6.f);
    page->Title->SetWrap(false);
    page->Title->SetBestFit(true, 56.f);
    KeyedText::Patterned(page->Title.Get());
    page->Pitch =
        Ref<Text>(Theme::Label(Theme::Node("Pitch", r, kCentre, {0.f, -130.f}, {900.f, 200.f}), "",
                               Theme::kBody, 46.f, Theme::kText));
    KeyedText::Patterned(page->Pitch.Get())->SetBestFit(true, 30.f);
    page->Countdown =
        Ref<Text>(Theme::Label(Theme::Node("Countdown", r, kCentre, {0.f, -330.f}, {800.f, 80.f}),
                               "", Theme::kHeading, 52.f, Theme::kTextDim));
    KeyedText::Patterned(page->Countdown.Get())->SetBestFit(true, 30.f);
    UIRect* close =
        Theme::Node(PopupFrame::kClose, r, {1.f, 1.f}, {1.f, 1.f}, {-60.f, -80.f}, {140.f, 140.f});
    page->btn_Close =
        Ref<Button>(Theme::MakeButton(close, Theme::kButton, Theme::kButtonRim, Theme::Circle()));
    Theme::Label(Theme::Fill("Label", close), "X", Theme::kHeading, 70.f, Theme::kText);
}
