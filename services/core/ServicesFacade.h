#pragma once

#include <functional>
#include <memory>
#include <string>

class VAdsBase;

// The services facade: the game's only way to ads. Created on first use and
// kept for the process; it owns the one ad service.
class ServicesFacade {
public:
    using Action = std::function<void()>;

    static ServicesFacade& Instance();

    void Init();
    // Hands a newly downloaded enciphered ad configuration to the ad service.
    void MakeAdsConfig(const std::string& config);
    // Chooses again among the ad configuration entries already parsed.
    void RefreshAdsConfig();
    void ShowInters(const std::string& scenes, const std::string& position, Action close);
    // Exactly one of the three callbacks runs; any may be empty.
    void ShowRewardAd(const std::string& scenes, const std::string& position, Action success,
                      Action fail, Action skip);
    void ShowBanner(const std::string& scene, const std::string& position);
    void HideBanner(const std::string& scene, const std::string& position);
    void ShowMrec(const std::string& scene, const std::string& position);
    void HideMrec(const std::string& scene, const std::string& position);
    bool RewardAdsIsReady();
    bool IntersAdsIsReady();
    // A fixed 20 for callers of the facade; nothing lays out by it. The strip
    // the game draws, which pages and the HUD keep clear of, is
    // AdBanner::kHeight (a phone banner scaled to the 1080-unit width).
    float BannerHeight() const { return 20.f; }
    // The services overlay: loading spinner with a message, and toasts (the
    // toast takes a language key).
    void OpenLoadUI(const std::string& msg);
    void CloseLoadUI();
    void ShowToast(const std::string& msg);
    void Login() {}
    void OpenReview() {}
    void SkipAds(bool, int) {}

    void RewardAdLoadSuccess();
    void RewardAdLoadError();
    void RewardAdShowSuccess();
    void RewardAdShowError();
    void RewardAdClick();
    void RewardAdGetReward();
    void RewardAdClose();
    void IntersAdLoadSuccess();
    void IntersAdLoadError();
    void IntersAdShowSuccess();
    void IntersAdShowError();
    void IntersAdClick();
    void IntersAdClose();

    VAdsBase& Ads() { return *_ads; }
    // Replaces the ad service (tests, and the stand-in network at start-up).
    void SetAds(std::unique_ptr<VAdsBase> ads);
    // Forgets the instance; the next access creates a new facade (tests).
    static void ResetInstance();

private:
    ServicesFacade();
    std::unique_ptr<VAdsBase> _ads;
};
