#pragma once

#include <memory>
#include <string>

#include "engine/sdk/ad/AdMediationSdk.h"
#include "engine/sdk/ad/AdQualitySdk.h"
#include "services/ads/VAdsBase.h"

// The ad service the game runs: the ad rules over the mediation SDK. It keeps
// one rewarded, one interstitial and one banner unit loaded (reloading with a
// capped back-off after failures and after every showing), turns every SDK
// event into analytics events, player-record counters, the cool-down clocks
// and the pending request's callbacks, and reports impression revenue.
// Main thread only.
class VLevelPlayAds : public VAdsBase {
public:
    // The SDKs installed in engine::AdSdks; keys and unit ids from the settings
    // (mediation_app_key, rewarded_ad_unit_id, interstitial_ad_unit_id,
    // banner_ad_unit_id).
    VLevelPlayAds();
    // Null SDKs are taken from engine::AdSdks.
    VLevelPlayAds(std::shared_ptr<engine::AdMediationSdk> sdk,
                  std::shared_ptr<engine::AdQualitySdk> quality);
    ~VLevelPlayAds() override;

    // Starts the SDK; failures are retried without limit. Later calls only log.
    void Init() override;

    bool RewardAdsIsReady() override;
    bool IntersAdsIsReady() override;
    void ShowInters(const std::string& scenes, const std::string& position, Action close) override;
    void ShowRewardAd(const std::string& scenes, const std::string& position, Action success,
                      Action fail, Action skip) override;
    // A rewarded video standing in for an interstitial: no second chance.
    void ShowMixRewardAd(const std::string& scenes, const std::string& position, Action success,
                         Action fail, Action skip);
    void ShowBanner(const std::string& scenes, const std::string& position) override;
    void HideBanner(const std::string& scenes, const std::string& position) override;
    void ShowMrec(const std::string& scenes, const std::string& position) override;
    void HideMrec(const std::string& scenes, const std::string& position) override;

    // What closes the services loading overlay when a rewarded request's
    // second chance ends; empty: nothing.
    void SetCloseLoadUI(Action closeLoadUI) { closeLoadUI_ = std::move(closeLoadUI); }

    int InitRetryAttempt() const { return _initRetryAttempt; }
    bool SdkReady() const { return _sdkReady; }
    bool BannerShowing() const { return _bannerAd && _bannerAd->IsShowing(); }

private:
    void OnInitSucceeded();
    void OnInitFailed(const engine::AdError& error);
    void OnImpression(const engine::ImpressionData& data);
    void CreateUnits();

    void LoadRewarded();
    void LoadInterstitial();
    void LoadBanner();
    void ShowRewardedNow();
    // Keeps a rewarded request's callbacks and placement and reports it.
    void BeginRewardedRequest(const std::string& scenes, const std::string& position,
                              Action success, Action fail, Action skip);
    // The request ends without a video: its failure callback and "ads_rew_no".
    void FailRewardedRequest();

    engine::FullScreenAdEvents RewardedEvents();
    engine::FullScreenAdEvents InterstitialEvents();
    engine::BannerAdEvents BannerEvents();
    struct UnitKind;
    // The load, show, show-failure and click handlers every unit has.
    template <typename Events>
    void AddCommonEvents(Events& e, const UnitKind& kind);

    // Runs `fn` after `seconds` of game time unless this adapter is gone.
    void Wait(float seconds, std::function<void()> fn);
    // Wraps an SDK handler so that it does nothing once this adapter is gone.
    template <typename... Args>
    std::function<void(Args...)> Guard(void (VLevelPlayAds::*handler)(Args...));

    std::string MediationAppKey;
    std::string RewardedAdsAdUnitId;
    std::string InterstitialAdUnitId;
    std::string BannerAdUnitId;

    int32_t _initRetryAttempt = 0;
    bool _sdkReady = false;
    std::unique_ptr<engine::FullScreenAd> _rewardedAd;
    std::unique_ptr<engine::FullScreenAd> _interstitialAd;
    std::unique_ptr<engine::BannerAd> _bannerAd;

    std::shared_ptr<engine::AdMediationSdk> sdk_;
    std::shared_ptr<engine::AdQualitySdk> quality_;
    bool initStarted_ = false;
    Action closeLoadUI_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // An SDK event handler that calls `fn(*this, args...)` only while this
    // adapter exists (the SDK may outlive it).
    template <typename Fn>
    auto Guard(Fn fn) {
        std::weak_ptr<int> alive = alive_;
        return [alive, this, fn](const auto&... args) {
            if (alive.lock())
                fn(*this, args...);
        };
    }
};
