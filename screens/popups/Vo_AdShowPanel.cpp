#include "screens/popups/Vo_AdShowPanel.h"

#include <cmath>
#include <functional>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"

namespace {

// The house ads: each pitches one feature of the game.
struct HouseAd {
    const char* icon;
    const char* title;
    const char* pitch;
};
constexpr HouseAd kHouseAds[] = {
    {"\U0001F3B0", "SLOT JACKPOT", "Drop a coin in the sliding slot and spin for prizes!"},
    {"\U0001F3A1", "SPIN WHEEL", "Win a ticket, spin the wheel, collect big coin prizes!"},
    {"\U0001F0CF", "FLIP CARDS", "Match the cards and climb to the top grade!"},
    {"\U0001F4A3", "BOMB BLAST", "Charge your prop and blast the pile over the edge!"},
    {"\U0001F3DB", "MEGA DOZER", "Make the pusher sweep the whole tray!"},
};

// Forwards the network's requests to the page, wherever it is.
class PagePresenter final : public engine::AdPresenter {
public:
    void PresentFullScreen(const engine::AdPresentation& ad,
                           engine::AdPresenterCallbacks callbacks) override {
        Vo_AdShowPanel* page = Zorl::ViewMgr::ShowViewPage<Vo_AdShowPanel>();
        if (!page) {
            if (callbacks.failed)
                callbacks.failed("no ad page");
            return;
        }
        page->Present(ad, std::move(callbacks));
    }
};

}  // namespace

void Vo_AdShowPanel::PoolAwake() {
    ViewPage::PoolAwake();
    // The listener belongs here and not in Present, which runs for each ad and would add another
    // listener to the same button every time.
    if (btn_Close)
        btn_Close->onClick.AddListener([this] { OnClose(); });
}

void Vo_AdShowPanel::Present(const engine::AdPresentation& ad,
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
        Title->SetText(house.title);
    if (Pitch)
        Pitch->SetText(house.pitch);
    if (btn_Close)
        btn_Close->gameObject()->SetActive(false);
    if (callbacks_.displayed)
        callbacks_.displayed();
}

void Vo_AdShowPanel::Update() {
    if (!presenting_ || countdownDone_)
        return;
    // Ads play in real time, whatever the game does with its own clock.
    remaining_ -= engine::Time::UnscaledDeltaTime();
    const int second = static_cast<int>(std::ceil(std::max(0.f, remaining_)));
    if (second != shownSecond_ && Countdown) {
        shownSecond_ = second;
        Countdown->SetText((rewarded_ ? "Reward in " : "Ad ends in ") + std::to_string(second));
    }
    if (remaining_ > 0.f)
        return;
    countdownDone_ = true;
    if (Countdown)
        Countdown->SetText(rewarded_ ? "Reward earned!" : "");
    if (btn_Close)
        btn_Close->gameObject()->SetActive(true);
    if (callbacks_.countdownFinished)
        callbacks_.countdownFinished();
}

void Vo_AdShowPanel::OnClose() {
    if (!presenting_)
        return;
    // Cleared first, so a second press, or a back press during closing, returns at the check above
    // and closed is reported once.
    presenting_ = false;
    Zorl::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    Zorl::ViewMgr::HideViewPage<Vo_AdShowPanel>();
    // The handler is moved out and callbacks_ emptied before it is called. A handler that presents
    // the next ad on this page then stores its new callbacks without having them wiped afterwards.
    auto closed = std::move(callbacks_.closed);
    callbacks_ = {};
    if (closed)
        closed();
}

std::shared_ptr<engine::AdPresenter> Vo_AdShowPanel::MakePresenter() {
    return std::make_shared<PagePresenter>();
}
