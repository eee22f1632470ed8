#pragma once

#include <string>

#include "engine/core/Scheduler.h"
#include "engine/sdk/ad/AdPresenter.h"

namespace engine {

// A presenter without a screen: it "watches" every full-screen ad to the end
// of its countdown (real time, main scheduler), then closes it a moment
// later, as a player pressing the close control would. It can be told to
// close the next ad early (a skip), to fail it, or to click it.
class HeadlessAdPresenter final : public AdPresenter {
public:
    // Seconds between the end of the countdown and the press on close.
    static constexpr float kCloseDelaySeconds = 0.5f;

    ~HeadlessAdPresenter() override;

    void PresentFullScreen(const AdPresentation& ad, AdPresenterCallbacks callbacks) override;
    void ShowBanner(const AdInfo& info, BannerCallbacks callbacks) override;
    void HideBanner() override;

    // The next full-screen ad is closed `afterSeconds` after it appeared; a
    // time shorter than its countdown makes it a skip.
    void SkipNext(float afterSeconds = 1.f);
    // The next full-screen ad fails to appear with `why`.
    void FailNext(std::string why = "presenter refused the ad");
    // The next full-screen ad is clicked as soon as it appears.
    void ClickNext();
    // Closes the ad on screen now (a skip when its countdown is still running).
    void CloseNow();
    // Presses the banner on screen, as a player would; false when none is.
    bool ClickBanner();

    bool IsShowing() const { return showing_; }
    bool BannerVisible() const { return bannerVisible_; }
    int PresentedCount() const { return presented_; }
    const AdPresentation& LastPresentation() const { return last_; }

private:
    void Close();

    AdPresenterCallbacks current_;
    AdPresentation last_;
    bool showing_ = false;
    bool bannerVisible_ = false;
    BannerCallbacks banner_;
    int presented_ = 0;
    float skipAfter_ = -1.f;
    bool failNext_ = false;
    std::string failWhy_;
    bool clickNext_ = false;
    ScheduledCall countdown_;
    ScheduledCall close_;
};

}  // namespace engine
