#pragma once

#include <functional>
#include <string>

// The contract every ad implementation offers the services facade. Exactly one
// of a rewarded request's three callbacks runs; an interstitial request's
// `close` runs exactly once. Null callbacks are simply not called.
class VAdsBase {
public:
    using Action = std::function<void()>;

    VAdsBase();
    virtual ~VAdsBase() = default;

    virtual void Init();
    // Applies a newly received enciphered ad configuration.
    virtual void MakeBase(const std::string& text);
    // Chooses again among the entries already parsed.
    virtual void RefreshAdsConfig();

    virtual void RewardAdLoadSuccess();
    virtual void RewardAdLoadError();
    virtual void RewardAdShowSuccess();
    virtual void RewardAdShowError();
    virtual void RewardAdClick();
    virtual void RewardAdGetReward();
    virtual void RewardAdClose();
    virtual void IntersAdLoadSuccess();
    virtual void IntersAdLoadError();
    virtual void IntersAdShowSuccess();
    virtual void IntersAdShowError();
    virtual void IntersAdClick();
    virtual void IntersAdClose();

    virtual void ShowBanner(const std::string& scenes, const std::string& position) = 0;
    virtual void HideBanner(const std::string& scenes, const std::string& position) = 0;
    virtual void ShowMrec(const std::string& scenes, const std::string& position) = 0;
    virtual void HideMrec(const std::string& scenes, const std::string& position) = 0;
    virtual void ShowInters(const std::string& scenes, const std::string& position,
                            Action close) = 0;
    virtual bool RewardAdsIsReady() = 0;
    virtual bool IntersAdsIsReady() = 0;
    virtual void ShowRewardAd(const std::string& scenes, const std::string& position,
                              Action success, Action fail, Action skip) = 0;
};
