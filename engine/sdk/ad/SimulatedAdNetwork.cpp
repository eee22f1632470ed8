#include "engine/sdk/ad/SimulatedAdNetwork.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/sdk/ad/HeadlessAdPresenter.h"

namespace engine {

struct SimulatedAdNetwork::State {
    Config config;
    std::shared_ptr<AdPresenter> presenter;
    std::vector<std::function<void()>> initSucceeded;
    std::vector<std::function<void(const AdError&)>> initFailed;
    std::vector<std::function<void(const ImpressionData&)>> impression;
    bool initialized = false;
    bool initializing = false;
    // Shared by the rewarded and interstitial units, so that one full-screen ad is up at a time.
    // Banners do not touch it.
    bool fullScreenShowing = false;
    int initCalls = 0;
    std::string userId;
    int64_t nextAdId = 1;
    // Indexed by the value of AdFormat (rewarded 0, interstitial 1, banner 2), so a new format
    // needs a larger array.
    int loadRequests[3] = {0, 0, 0};

    AdInfo MakeInfo(AdFormat format, const std::string& unitId) {
        AdInfo info;
        // One counter serves the three formats: on a fresh network a filled rewarded load and then
        // a filled banner load give sim-1 and sim-2.
        info.adId = "sim-" + std::to_string(nextAdId++);
        info.adUnitId = unitId;
        info.adUnitName = AdFormatName(format);
        info.adFormat = AdFormatName(format);
        info.placementName = format == AdFormat::Rewarded       ? "DefaultRewardedVideo"
                             : format == AdFormat::Interstitial ? "DefaultInterstitial"
                                                                : "DefaultBanner";
        info.adNetwork = config.networkName;
        info.instanceName = config.networkName + " house";
        info.instanceId = "0";
        return info;
    }

    bool DrawFill(AdFormat format) const {
        if (format != AdFormat::Rewarded && !config.fillsInterstitialsAndBanners)
            return false;
        if (config.fillRate >= 1.0)
            return true;
        if (config.fillRate <= 0.0)
            return false;
        return Random::Value() < config.fillRate;
    }

    void ReportImpression(const AdInfo& info) {
        ImpressionData data;
        // Left absent, not set to zero, when revenue is not reported, so that receivers can tell
        // the two apart.
        if (config.reportsRevenue)
            data.revenue = config.impressionRevenue;
        data.adNetwork = info.adNetwork;
        data.mediationAdUnitName = info.adUnitName;
        data.mediationAdUnitId = info.adUnitId;
        data.adFormat = info.adFormat;
        data.placement = info.placementName;
        // Loops over a copy, because a handler may add another one and make the vector reallocate.
        // The added handler first hears the next impression.
        auto handlers = impression;
        for (auto& h : handlers)
            if (h)
                h(data);
    }
};

namespace {

using State = SimulatedAdNetwork::State;

// The handle from Schedule is not kept, so these calls cannot be cancelled here. Functions passed
// in should capture weak pointers and check them when they run.
void Later(float delay, std::function<void()> fn) {
    Scheduler::Main().Schedule(delay, std::move(fn), TimeBase::Real);
}

// What the load of one unit shares with its scheduled answers.
struct UnitCore {
    // Weak, because a unit may outlive its network; lock it at each use and handle null.
    std::weak_ptr<State> net;
    AdFormat format;
    std::string unitId;
    bool loading = false;
    // Set by a filled load. A failed load leaves an earlier ad in place, and a later fill replaces
    // it.
    std::optional<AdInfo> loaded;
    uint64_t loadGeneration = 0;

    // Starts a load; `done` receives the filled ad or the error, later.
    template <typename Loaded, typename Failed>
    static void Load(const std::shared_ptr<UnitCore>& core, Loaded onLoaded, Failed onFailed) {
        auto net = core->net.lock();
        std::weak_ptr<UnitCore> weak = core;
        if (!net || !net->initialized) {
            AdError error{"", core->unitId, AdErrorCode::kNotInitialised,
                          "the SDK has not been initialised"};
            Later(0.f, [weak, error, onFailed] {
                if (auto c = weak.lock())
                    onFailed(*c, error);
            });
            return;
        }
        if (core->loading)
            return;
        core->loading = true;
        const uint64_t generation = ++core->loadGeneration;
        ++net->loadRequests[static_cast<int>(core->format)];
        const bool fill = net->DrawFill(core->format);
        Later(net->config.loadLatencySeconds, [weak, generation, fill, onLoaded, onFailed] {
            auto c = weak.lock();
            if (!c || c->loadGeneration != generation)
                return;
            c->loading = false;
            auto n = c->net.lock();
            if (!n || !fill) {
                onFailed(*c, AdError{"", c->unitId, AdErrorCode::kNoFill, "No ads to show"});
                return;
            }
            c->loaded = n->MakeInfo(c->format, c->unitId);
            onLoaded(*c, *c->loaded);
        });
    }
};

// One full-screen showing, shared by the presenter's callbacks.
struct Showing {
    AdInfo info;
    // The flags only go from false to true. A set `displayed` keeps the impression from being
    // reported twice and is required for the reward; `ended` silences whatever comes later.
    bool displayed = false;
    bool rewarded = false;
    bool ended = false;
};

// Rewarded and interstitial units share this class; the format decides the names used, the load
// counter and whether the countdown earns a reward. The core is separate from the unit so that
// pending answers can watch it through weak pointers.
class SimFullScreenAd final : public FullScreenAd {
public:
    SimFullScreenAd(std::weak_ptr<State> net, AdFormat format, std::string unitId)
        : core_(std::make_shared<Core>()) {
        core_->net = std::move(net);
        core_->format = format;
        core_->unitId = std::move(unitId);
    }

    AdFormat Format() const override { return core_->format; }
    const std::string& AdUnitId() const override { return core_->unitId; }
    void SetEvents(FullScreenAdEvents events) override { core_->events = std::move(events); }

    void LoadAd() override {
        UnitCore::Load(
            core_,
            [](UnitCore& c, const AdInfo& info) {
                // The downcast holds because this class passes only its own Core to Load. The
                // handler is copied, since it may call SetEvents and replace the very function
                // that is running.
                auto h = static_cast<Core&>(c).events.loaded;
                if (h)
                    h(info);
            },
            [](UnitCore& c, const AdError& error) {
                auto h = static_cast<Core&>(c).events.loadFailed;
                if (h)
                    h(error);
            });
    }

    bool IsAdReady() const override {
        auto net = core_->net.lock();
        // A stored ad counts as not ready while another load is under way.
        return net && net->initialized && core_->loaded.has_value() && !core_->loading;
    }

    void ShowAd(std::string_view placementName) override {
        auto net = core_->net.lock();
        std::weak_ptr<Core> weak = core_;
        // IsAdReady is true only with a live network, so `net` can be dereferenced after it.
        if (!IsAdReady() || net->fullScreenShowing) {
            const bool busy = net && net->fullScreenShowing && IsAdReady();
            // A refused show leaves the stored ad in place for another try. Without one, the info
            // is blank.
            AdInfo info = core_->loaded.value_or(AdInfo{});
            AdError error{info.adId, core_->unitId, AdErrorCode::kNotReady,
                          busy ? "another ad is on screen" : "Show called when no ad is ready"};
            Later(0.f, [weak, info, error] {
                if (auto c = weak.lock()) {
                    auto h = c->events.displayFailed;
                    if (h)
                        h(info, error);
                }
            });
            return;
        }
        auto showing = std::make_shared<Showing>();
        showing->info = *core_->loaded;
        // The ad is used up before the presenter has answered, so a display failure costs it too
        // and the unit has to load again.
        core_->loaded.reset();
        if (!placementName.empty())
            showing->info.placementName = std::string(placementName);
        // Claimed at the call, not when the ad appears, so a second show made before the scheduler
        // runs is refused.
        net->fullScreenShowing = true;
        AdPresentation presentation;
        presentation.format = core_->format;
        presentation.adId = showing->info.adId;
        presentation.placementName = showing->info.placementName;
        presentation.creative = net->config.networkName + "/" + AdFormatName(core_->format);
        presentation.countdownSeconds = net->config.showDurationSeconds;
        Later(0.f, [weak, showing, presentation] {
            auto c = weak.lock();
            auto n = c ? c->net.lock() : nullptr;
            if (!c || !n) {
                if (n)
                    n->fullScreenShowing = false;
                return;
            }
            n->presenter->PresentFullScreen(presentation, Callbacks(weak, showing));
        });
    }

private:
    struct Core : UnitCore {
        FullScreenAdEvents events;
    };

    // Frees the full-screen slot. It runs before `closed` or `displayFailed` is sent, so that the
    // handler can show another loaded ad straight away.
    static void End(const std::shared_ptr<Core>& c, Showing& s) {
        s.ended = true;
        if (auto n = c->net.lock())
            n->fullScreenShowing = false;
    }

    // Turns the presenter's reports into unit events. Each showing has its own flags, held
    // strongly by the callbacks, so a late report about an old ad cannot affect a newer one.
    static AdPresenterCallbacks Callbacks(std::weak_ptr<Core> weak,
                                          std::shared_ptr<Showing> showing) {
        AdPresenterCallbacks cb;
        cb.displayed = [weak, showing] {
            auto c = weak.lock();
            if (!c || showing->ended || showing->displayed)
                return;
            showing->displayed = true;
            auto h = c->events.displayed;
            if (h)
                h(showing->info);
            // The impression follows the unit's own event and carries the placement given to
            // ShowAd, if there was one.
            if (auto n = c->net.lock())
                n->ReportImpression(showing->info);
        };
        cb.countdownFinished = [weak, showing] {
            auto c = weak.lock();
            // Interstitials stop here. A rewarded ad closed before its countdown ends earns
            // nothing, because `ended` is already set.
            if (!c || showing->ended || !showing->displayed || showing->rewarded ||
                c->format != AdFormat::Rewarded)
                return;
            showing->rewarded = true;
            auto h = c->events.rewarded;
            if (h)
                h(showing->info, AdReward{"Reward", 1});
        };
        cb.clicked = [weak, showing] {
            auto c = weak.lock();
            if (!c || showing->ended)
                return;
            auto h = c->events.clicked;
            if (h)
                h(showing->info);
        };
        cb.closed = [weak, showing] {
            auto c = weak.lock();
            if (!c || showing->ended)
                return;
            End(c, *showing);
            auto h = c->events.closed;
            if (h)
                h(showing->info);
        };
        cb.failed = [weak, showing](const std::string& why) {
            auto c = weak.lock();
            if (!c || showing->ended)
                return;
            End(c, *showing);
            auto h = c->events.displayFailed;
            if (h)
                h(showing->info,
                  AdError{showing->info.adId, c->unitId, AdErrorCode::kDisplayFailed, why});
        };
        return cb;
    }

    std::shared_ptr<Core> core_;
};

class SimBannerAd final : public BannerAd {
public:
    SimBannerAd(std::weak_ptr<State> net, std::string unitId, BannerSize size,
                BannerPosition position)
        : core_(std::make_shared<Core>()), size_(size), position_(position) {
        core_->net = std::move(net);
        core_->format = AdFormat::Banner;
        core_->unitId = std::move(unitId);
    }
    ~SimBannerAd() override {
        // Takes the strip away together with its unit. If the network has already gone, there is
        // no presenter to tell.
        if (core_->showing)
            if (auto n = core_->net.lock())
                n->presenter->HideBanner();
    }

    const std::string& AdUnitId() const override { return core_->unitId; }
    BannerSize Size() const override { return size_; }
    BannerPosition Position() const override { return position_; }
    void SetEvents(BannerAdEvents events) override { core_->events = std::move(events); }

    void LoadAd() override {
        UnitCore::Load(
            core_,
            [](UnitCore& c, const AdInfo& info) {
                auto& core = static_cast<Core&>(c);
                auto h = core.events.loaded;
                if (h)
                    h(info);
            },
            [](UnitCore& c, const AdError& error) {
                auto h = static_cast<Core&>(c).events.loadFailed;
                if (h)
                    h(error);
            });
    }

    bool IsLoaded() const override { return core_->loaded.has_value(); }

    void ShowAd() override {
        if (core_->showing)
            return;
        std::weak_ptr<Core> weak = core_;
        auto net = core_->net.lock();
        if (!net || !core_->loaded) {
            AdError error{"", core_->unitId, AdErrorCode::kNotReady,
                          "Show called when no banner is loaded"};
            Later(0.f, [weak, error] {
                if (auto c = weak.lock()) {
                    auto h = c->events.displayFailed;
                    if (h)
                        h(AdInfo{}, error);
                }
            });
            return;
        }
        core_->showing = true;
        ++core_->showings;
        const AdInfo info = *core_->loaded;
        Later(0.f, [weak, info] {
            auto c = weak.lock();
            auto n = c ? c->net.lock() : nullptr;
            if (!c || !n || !c->showing)
                return;
            BannerCallbacks callbacks;
            // A press counts only while this showing lasts.
            callbacks.clicked = [weak, info, showing = c->showings] {
                auto core = weak.lock();
                if (!core || !core->showing || core->showings != showing)
                    return;
                auto clicked = core->events.clicked;
                if (clicked)
                    clicked(info);
            };
            n->presenter->ShowBanner(info, std::move(callbacks));
            auto h = c->events.displayed;
            if (h)
                h(info);
            n->ReportImpression(info);
        });
    }

    void HideAd() override {
        if (!core_->showing)
            return;
        core_->showing = false;
        if (auto n = core_->net.lock())
            n->presenter->HideBanner();
    }

    bool IsShowing() const override { return core_->showing; }

private:
    struct Core : UnitCore {
        BannerAdEvents events;
        bool showing = false;
        // Counts the showings, so a press on an earlier one counts for none.
        int showings = 0;
    };
    std::shared_ptr<Core> core_;
    BannerSize size_;
    BannerPosition position_;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Config{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Config config, std::shared_ptr<AdPresenter> presenter)
    : state_(std::make_shared<State>()) {
    state_->config = std::move(config);
    SetPresenter(std::move(presenter));
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::AddInitSucceeded(std::function<void()> handler) {
    state_->initSucceeded.push_back(std::move(handler));
}
void SimulatedAdNetwork::AddInitFailed(std::function<void(const AdError&)> handler) {
    state_->initFailed.push_back(std::move(handler));
}
void SimulatedAdNetwork::AddImpressionData(std::function<void(const ImpressionData&)> handler) {
    state_->impression.push_back(std::move(handler));
}

// Settles the outcome now and reports it after the configured latency. Calls made while an attempt
// is pending or after success are dropped without being counted.
void SimulatedAdNetwork::Init(std::string_view appKey, std::string_view userId) {
    auto& s = *state_;
    if (s.initialized || s.initializing)
        return;
    s.initializing = true;
    ++s.initCalls;
    s.userId = std::string(userId);
    // With initFailuresBeforeSuccess at 2, calls 1 and 2 fail and call 3 succeeds. A call with an
    // empty key fails as well but still counts towards the number.
    const bool succeeds = !appKey.empty() && s.config.initSucceeds &&
                          s.initCalls > s.config.initFailuresBeforeSuccess;
    std::weak_ptr<State> weak = state_;
    // Captures only whether the key was empty, so that the key itself does not live on in the
    // scheduled call.
    Later(s.config.initLatencySeconds, [weak, succeeds, emptyKey = appKey.empty()] {
        auto st = weak.lock();
        if (!st)
            return;
        // Cleared before the handlers run, so that a failure handler may call Init again directly.
        st->initializing = false;
        if (succeeds) {
            st->initialized = true;
            auto handlers = st->initSucceeded;
            for (auto& h : handlers)
                if (h)
                    h();
            return;
        }
        const AdError error{"", "", AdErrorCode::kInitFailed,
                            emptyKey ? "no app key" : "initialisation failed"};
        auto handlers = st->initFailed;
        for (auto& h : handlers)
            if (h)
                h(error);
    });
}

bool SimulatedAdNetwork::IsInitialized() const {
    return state_->initialized;
}

std::unique_ptr<FullScreenAd> SimulatedAdNetwork::CreateRewardedAd(std::string adUnitId) {
    return std::make_unique<SimFullScreenAd>(state_, AdFormat::Rewarded, std::move(adUnitId));
}
std::unique_ptr<FullScreenAd> SimulatedAdNetwork::CreateInterstitialAd(std::string adUnitId) {
    return std::make_unique<SimFullScreenAd>(state_, AdFormat::Interstitial, std::move(adUnitId));
}
std::unique_ptr<BannerAd> SimulatedAdNetwork::CreateBannerAd(std::string adUnitId, BannerSize size,
                                                             BannerPosition position) {
    return std::make_unique<SimBannerAd>(state_, std::move(adUnitId), size, position);
}

void SimulatedAdNetwork::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
    // The constructor comes through here too, so the presenter is never null and the units call it
    // unchecked.
    state_->presenter = presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>();
}
AdPresenter& SimulatedAdNetwork::Presenter() {
    return *state_->presenter;
}
void SimulatedAdNetwork::SetConfig(Config config) {
    // The count of Init calls carries on, so a new initFailuresBeforeSuccess is measured against
    // the calls already made.
    state_->config = std::move(config);
}
const SimulatedAdNetwork::Config& SimulatedAdNetwork::GetConfig() const {
    return state_->config;
}
int SimulatedAdNetwork::InitCalls() const {
    return state_->initCalls;
}
const std::string& SimulatedAdNetwork::UserId() const {
    return state_->userId;
}
int SimulatedAdNetwork::LoadRequests(AdFormat format) const {
    // Loads refused before initialisation or during another load are not included.
    return state_->loadRequests[static_cast<int>(format)];
}

}  // namespace engine
