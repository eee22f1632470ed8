/*
 * Stands in for the mediation and ad-quality SDKs so that a test decides when anything happens.
 * Calls from the adapter are only counted and stored; nothing answers them by itself. The test
 * then calls SucceedInit, FailInit, Impression or a unit's own methods, which run the stored
 * handlers before returning. Created units belong to the caller, and the fake keeps plain pointers
 * to the latest of each kind for the test to use.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/ad/AdMediationSdk.h"
#include "engine/sdk/ad/AdQualitySdk.h"

namespace adstest {

// A mediation SDK driven by the test: units are ready when told, and every
// event is fired by hand. Unit pointers stay valid while their owner lives.
class FakeAdSdk final : public engine::AdMediationSdk {
public:
    // Serves both rewarded and interstitial ads; the Create methods set `format` to tell them
    // apart.
    struct Unit final : engine::FullScreenAd {
        engine::AdFormat format;
        std::string unitId;
        engine::FullScreenAdEvents events;
        bool ready = false;
        int loads = 0;
        int shows = 0;

        engine::AdFormat Format() const override { return format; }
        const std::string& AdUnitId() const override { return unitId; }
        // Replaces the whole set of handlers, so an event fired before this call does not reach
        // the adapter.
        void SetEvents(engine::FullScreenAdEvents e) override { events = std::move(e); }
        // Leaves the load open until the test calls Loaded or LoadFailed, which is what allows
        // retry timing to be checked.
        void LoadAd() override { ++loads; }
        bool IsAdReady() const override { return ready; }
        // Showing uses up the ad, so another Loaded is needed before it is ready again. No event
        // is fired here: the test calls Displayed, Rewarded or Closed in the order it wants.
        void ShowAd(std::string_view) override {
            ++shows;
            ready = false;
        }

        engine::AdInfo Info() const {
            engine::AdInfo info;
            // Changes with each show: an ad reports "ad-0" when first loaded and "ad-1" once
            // ShowAd has been called.
            info.adId = "ad-" + std::to_string(shows);
            info.adUnitId = unitId;
            info.adUnitName = "unit-name";
            info.adFormat = engine::AdFormatName(format);
            info.placementName = "DefaultPlacement";
            info.adNetwork = "FakeNet";
            info.instanceName = "fake-instance";
            info.instanceId = "7";
            return info;
        }
        void Loaded() {
            // Set before the event, so a handler that asks IsAdReady already gets true.
            ready = true;
            events.loaded(Info());
        }
        void LoadFailed() { events.loadFailed(engine::AdError{"", unitId, 509, "No fill"}); }
        void Displayed() { events.displayed(Info()); }
        void DisplayFailed() {
            events.displayFailed(Info(), engine::AdError{"x", unitId, 1023, "broken"});
        }
        void Rewarded() { events.rewarded(Info(), engine::AdReward{"Reward", 1}); }
        void Clicked() { events.clicked(Info()); }
        void Closed() { events.closed(Info()); }
    };

    struct Banner final : engine::BannerAd {
        std::string unitId;
        engine::BannerAdEvents events;
        bool loaded = false;
        bool showing = false;
        int loads = 0;
        int shows = 0;

        const std::string& AdUnitId() const override { return unitId; }
        engine::BannerSize Size() const override { return engine::BannerSize::Banner; }
        engine::BannerPosition Position() const override {
            return engine::BannerPosition::BottomCenter;
        }
        void SetEvents(engine::BannerAdEvents e) override { events = std::move(e); }
        void LoadAd() override { ++loads; }
        bool IsLoaded() const override { return loaded; }
        // `shows` counts requests and `showing` the result, so a request before loading raises the
        // count but shows nothing. Unlike a full-screen unit, the banner stays loaded and can be
        // shown again after HideAd.
        void ShowAd() override {
            ++shows;
            showing = loaded;
        }
        void HideAd() override { showing = false; }
        bool IsShowing() const override { return showing; }

        engine::AdInfo Info() const {
            engine::AdInfo info;
            info.adId = "banner";
            info.adUnitId = unitId;
            info.adFormat = "banner";
            return info;
        }
        void Loaded() {
            loaded = true;
            events.loaded(Info());
        }
        void LoadFailed() { events.loadFailed(engine::AdError{"", unitId, 509, "No fill"}); }
    };

    // Handlers are added and never removed, so they stay callable after the object that registered
    // them is gone.
    void AddInitSucceeded(std::function<void()> h) override { initSucceeded.push_back(h); }
    void AddInitFailed(std::function<void(const engine::AdError&)> h) override {
        initFailed.push_back(h);
    }
    void AddImpressionData(std::function<void(const engine::ImpressionData&)> h) override {
        impression.push_back(h);
    }
    // Only records the call; success or failure comes from SucceedInit or FailInit. The arguments
    // are copied because a string_view does not keep its text alive.
    void Init(std::string_view appKey, std::string_view userId) override {
        ++initCalls;
        lastAppKey = std::string(appKey);
        lastUserId = std::string(userId);
    }
    bool IsInitialized() const override { return initialized; }
    std::unique_ptr<engine::FullScreenAd> CreateRewardedAd(std::string id) override {
        ++created;
        auto u = std::make_unique<Unit>();
        u->format = engine::AdFormat::Rewarded;
        u->unitId = std::move(id);
        // Taken before ownership passes to the caller. A later call overwrites it, so it refers to
        // the newest unit.
        rewarded = u.get();
        return u;
    }
    std::unique_ptr<engine::FullScreenAd> CreateInterstitialAd(std::string id) override {
        ++created;
        auto u = std::make_unique<Unit>();
        u->format = engine::AdFormat::Interstitial;
        u->unitId = std::move(id);
        interstitial = u.get();
        return u;
    }
    // The requested size and position are ignored; the banner reports its own fixed values.
    std::unique_ptr<engine::BannerAd> CreateBannerAd(std::string id, engine::BannerSize,
                                                     engine::BannerPosition) override {
        ++created;
        auto b = std::make_unique<Banner>();
        b->unitId = std::move(id);
        banner = b.get();
        return b;
    }

    void SucceedInit() {
        // Set before the handlers run, so they already see the SDK as initialised.
        initialized = true;
        // Loops over a copy because a handler may register another one, and growing the vector in
        // mid-loop would invalidate its iterators. FailInit and Impression do the same.
        auto hs = initSucceeded;
        for (auto& h : hs)
            h();
    }
    void FailInit() {
        auto hs = initFailed;
        for (auto& h : hs)
            h(engine::AdError{"", "", 520, "init failed"});
    }
    // Sends an impression to the registered handlers without involving a unit; nullopt stands for
    // one that carries no revenue figure.
    void Impression(std::optional<double> revenue) {
        engine::ImpressionData d;
        d.revenue = revenue;
        d.adNetwork = "FakeNet";
        d.mediationAdUnitName = "unit-name";
        d.adFormat = "interstitial";
        auto hs = impression;
        for (auto& h : hs)
            h(d);
    }

    std::vector<std::function<void()>> initSucceeded;
    std::vector<std::function<void(const engine::AdError&)>> initFailed;
    std::vector<std::function<void(const engine::ImpressionData&)>> impression;
    bool initialized = false;
    int initCalls = 0;
    int created = 0;
    std::string lastAppKey;
    std::string lastUserId;
    Unit* rewarded = nullptr;
    Unit* interstitial = nullptr;
    Banner* banner = nullptr;
};

// Counts as initialised from the first call on, and keeps the key so a test can compare it with
// the one given to the mediation SDK.
class FakeAdQuality final : public engine::AdQualitySdk {
public:
    void Initialize(std::string_view appKey) override {
        ++calls;
        key = std::string(appKey);
    }
    bool IsInitialized() const override { return calls > 0; }
    int calls = 0;
    std::string key;
};

}  // namespace adstest
