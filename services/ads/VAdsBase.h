#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/sdk/EventParams.h"
#include "services/ads/AdConfigBean.h"
#include "services/ads/AdConfigCtr.h"

// The contract every ad implementation offers the services facade, and the
// ad rules with their pacing state. Exactly one of a rewarded request's three
// callbacks runs; an interstitial request's `close` runs exactly once. Null
// callbacks are simply not called. Main thread only.
class VAdsBase {
public:
    using Action = std::function<void()>;

    // The cached ad configuration in the file store, and the built-in one.
    static constexpr const char* AD_CONFIG_FILE = "adConfig_v2.txt";
    static constexpr const char* AD_CONFIG_RESOURCE = "adConfig";
    // Key-value store keys of the two attribution network names.
    static constexpr const char* NETWORK_KEY = "Adjust_Network";
    static constexpr const char* NETWORK_KEY_2 = "Adjust_Network_2";
    // Clock type of CheckAdTimeOut and SetAdLastTime; any other is the
    // interstitial clock.
    static constexpr int REWARD_CLOCK = 1;
    static constexpr int INTER_CLOCK = 2;

    // Loads the cached configuration, else the built-in one (never writes the
    // cache). A document that cannot be read, deciphered or parsed is logged
    // and the default rules stay in force.
    VAdsBase();
    virtual ~VAdsBase() = default;

    virtual void Init();
    // Applies a newly received enciphered ad configuration and caches it when
    // one of its entries is chosen. A text that does not decipher or parse is
    // logged and changes nothing: rules, parsed entries and cache stay.
    virtual void MakeBase(const std::string& text);
    // Chooses again among the entries already parsed, with the network names
    // read afresh. Nothing is written.
    virtual void RefreshAdsConfig();

    // Whether the clock's moment is not later than now (the cool-down is
    // over). type 1: reward clock; other values: interstitial clock.
    bool CheckAdTimeOut(int type);
    // Sets the clock of `type` to now + `seconds`.
    void SetAdLastTime(int seconds, int type);
    // The clock's text; an unset clock is first set to now.
    std::string GetAdLastTime();
    std::string GetRewardAdLastTime();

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

    // "yyyy-MM-dd HH:mm:ss", the clocks' format.
    static std::string FormatClock(const engine::DateTime& time);

    // The rules in force.
    ::AdConfigBean AdConfigBean;
    // The entries of the last document parsed, kept for re-selection.
    std::vector<AdConfigCtr> adConfigCtrs;
    // The interstitial clock: from when interstitials are allowed again.
    std::string _adLastTime;
    // The reward clock: from when substitution and no-cool-down rules apply.
    std::string _rewardAdsLastTime;
    // Interstitial attempts since the last substitution by a rewarded video.
    int32_t NormalIntersCount = 0;
    // The current rewarded showing has earned its reward.
    bool IsRewardFinish = false;
    // Placement keys of the current interstitial and rewarded requests.
    std::string INTER_POST;
    std::string REW_POST;
    // Analytics parameters of the current requests.
    engine::EventParams InterAdsDic;
    engine::EventParams RewAdsDic;
    engine::EventParams BanAdsDic;
    engine::EventParams MrecAdsDic;
    // The pending requests' callbacks.
    Action InsterAdsCloseAction;
    Action RewardSuccessAction;
    Action RewardErrorAction;
    Action RewardSkipAction;
    // Consecutive rewarded requests that ended without an ad.
    int32_t rewardedAdsShowAttempt = 0;
    // Load-retry counters of the three formats.
    int32_t rewardedAdsRetryAttempt = 0;
    int32_t interstitialRetryAttempt = 0;
    int32_t bannerRetryAttempt = 0;

protected:
    enum class RewardOutcome { Success, Fail, Skip };

    // Ends the pending interstitial request: its `close` runs once and is
    // forgotten, so a late second event of the same showing calls nothing.
    void FinishInters();
    // Ends the pending rewarded request with one of its callbacks; all three
    // are forgotten first.
    void FinishRewarded(RewardOutcome outcome);

private:
    // Makes the last qualifying entry the rules in force; true when one was
    // taken. `cacheText`, when not null, is written to the cache on each take.
    bool SelectEntry(const std::vector<AdConfigCtr>& entries, const std::string* cacheText);
};
