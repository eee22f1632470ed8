#pragma once

#include <functional>
#include <string>

#include "engine/sdk/ad/AdTypes.h"

namespace engine {

// One full-screen ad to put on screen: a house ad with a countdown and then a
// close control.
struct AdPresentation {
    AdFormat format = AdFormat::Interstitial;
    std::string adId;
    std::string placementName;
    // The creative's name, for the page to pick its artwork.
    std::string creative;
    // How long the ad plays before its close control appears; a rewarded ad
    // earns its reward when this countdown ends.
    float countdownSeconds = 5.f;
};

// How the page reports back. Every function may be called late or more than
// once: only the first `displayed`, `countdownFinished` and the first of
// `closed`/`failed` count, and nothing counts once the showing has ended.
struct AdPresenterCallbacks {
    // The ad is on screen.
    std::function<void()> displayed;
    // The countdown ran out while the ad was on screen.
    std::function<void()> countdownFinished;
    std::function<void()> clicked;
    // The player closed the ad (before the countdown ended: skipped).
    std::function<void()> closed;
    // The ad could not be put on screen.
    std::function<void(const std::string& why)> failed;
};

// How the banner strip reports back: a press on what the banner offers.
// Counted only while that banner is on screen.
struct BannerCallbacks {
    std::function<void()> clicked;
};

// What puts ads on screen: a full-screen page of the game, or the headless
// presenter. The network owns its presenter.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;

    // Shows a full-screen ad. Precondition: the previous one has ended.
    // Must end with `closed` or `failed`.
    virtual void PresentFullScreen(const AdPresentation& ad, AdPresenterCallbacks callbacks) = 0;
    // The banner strip; by default nothing is drawn.
    virtual void ShowBanner(const AdInfo&, BannerCallbacks) {}
    virtual void HideBanner() {}
};

}  // namespace engine
