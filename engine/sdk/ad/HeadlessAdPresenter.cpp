#include "engine/sdk/ad/HeadlessAdPresenter.h"

#include <utility>

namespace engine {

HeadlessAdPresenter::~HeadlessAdPresenter() {
    // Both timers capture this, so neither may fire after destruction.
    countdown_.Cancel();
    close_.Cancel();
}

void HeadlessAdPresenter::PresentFullScreen(const AdPresentation& ad,
                                            AdPresenterCallbacks callbacks) {
    countdown_.Cancel();
    close_.Cancel();
    last_ = ad;
    ++presented_;
    if (failNext_) {
        // Pending skip and click requests stay in place for the ad after the failed one.
        failNext_ = false;
        showing_ = false;
        if (callbacks.failed)
            callbacks.failed(failWhy_);
        return;
    }
    current_ = std::move(callbacks);
    showing_ = true;
    if (current_.displayed)
        current_.displayed();
    if (clickNext_) {
        clickNext_ = false;
        if (current_.clicked)
            current_.clicked();
    }
    auto& scheduler = Scheduler::Main();
    // With a 5 second countdown, SkipNext(1) closes at 1 second without countdownFinished, while
    // SkipNext(5) lets it play out.
    if (skipAfter_ >= 0.f && skipAfter_ < ad.countdownSeconds) {
        close_ = scheduler.Schedule(
            skipAfter_, [this] { Close(); }, TimeBase::Real);
        skipAfter_ = -1.f;
        return;
    }
    skipAfter_ = -1.f;
    countdown_ = scheduler.Schedule(
        ad.countdownSeconds,
        [this] {
            if (current_.countdownFinished)
                current_.countdownFinished();
            close_ = Scheduler::Main().Schedule(
                kCloseDelaySeconds, [this] { Close(); }, TimeBase::Real);
        },
        TimeBase::Real);
}

void HeadlessAdPresenter::Close() {
    if (!showing_)
        return;
    countdown_.Cancel();
    close_.Cancel();
    showing_ = false;
    // Moved out first, so that the handler can present another ad without disturbing this call.
    auto callbacks = std::move(current_);
    current_ = {};
    if (callbacks.closed)
        callbacks.closed();
}

void HeadlessAdPresenter::CloseNow() {
    Close();
}

void HeadlessAdPresenter::ShowBanner(const AdInfo&, BannerCallbacks callbacks) {
    bannerVisible_ = true;
    banner_ = std::move(callbacks);
}

void HeadlessAdPresenter::HideBanner() {
    bannerVisible_ = false;
    banner_ = {};
}

bool HeadlessAdPresenter::ClickBanner() {
    if (!bannerVisible_)
        return false;
    if (auto clicked = banner_.clicked)
        clicked();
    return true;
}

void HeadlessAdPresenter::SkipNext(float afterSeconds) {
    // A negative value means no request, so it is raised to 0.
    skipAfter_ = afterSeconds < 0.f ? 0.f : afterSeconds;
}

void HeadlessAdPresenter::FailNext(std::string why) {
    failNext_ = true;
    failWhy_ = std::move(why);
}

void HeadlessAdPresenter::ClickNext() {
    clickNext_ = true;
}

}  // namespace engine
