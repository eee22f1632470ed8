/*
 * Overrides each pure virtual method of VAdsBase, so game code can go through its ad flows with no
 * ad network. The base constructor still loads the ad configuration, but these overrides do not
 * consult its rules or its clocks.
 */
#pragma once

#include "services/ads/VAdsBase.h"

// An ad service that shows nothing and completes every request at once.
class VAds : public VAdsBase {
public:
    void Init() override;
    void ShowBanner(const std::string& scenes, const std::string& position) override;
    void HideBanner(const std::string& scenes, const std::string& position) override;
    void ShowMrec(const std::string& scenes, const std::string& position) override;
    void HideMrec(const std::string& scenes, const std::string& position) override;
    void ShowInters(const std::string& scenes, const std::string& position, Action close) override;
    bool RewardAdsIsReady() override;
    bool IntersAdsIsReady() override;
    void ShowRewardAd(const std::string& scenes, const std::string& position, Action success,
                      Action fail, Action skip) override;
};
