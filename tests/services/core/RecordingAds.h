/*
 * Stands in for a real ad service in tests, so that a test can compare what the services layer
 * asked for with an exact list. A recorded call appends its method name to one shared vector,
 * which keeps the order across the different methods. The two show methods that take actions
 * finish within the call itself, one by closing and one by failing, so no test has to wait for an
 * ad.
 */
#pragma once

#include <string>
#include <vector>

#include "services/ads/VAdsBase.h"

// An ad service that records every call it receives, by name.
class RecordingAds : public VAdsBase {
public:
    std::vector<std::string> calls;
    // Gets one text per MakeBase call, in call order, so it stays empty as long as no
    // configuration has been handed over.
    std::vector<std::string> configs;

    void Init() override { calls.push_back("Init"); }
    void MakeBase(const std::string& text) override {
        calls.push_back("MakeBase");
        configs.push_back(text);
    }
    void RefreshAdsConfig() override { calls.push_back("RefreshAdsConfig"); }
    void RewardAdLoadSuccess() override { calls.push_back("RewardAdLoadSuccess"); }
    void RewardAdLoadError() override { calls.push_back("RewardAdLoadError"); }
    void RewardAdShowSuccess() override { calls.push_back("RewardAdShowSuccess"); }
    void RewardAdShowError() override { calls.push_back("RewardAdShowError"); }
    void RewardAdClick() override { calls.push_back("RewardAdClick"); }
    void RewardAdGetReward() override { calls.push_back("RewardAdGetReward"); }
    void RewardAdClose() override { calls.push_back("RewardAdClose"); }
    void IntersAdLoadSuccess() override { calls.push_back("IntersAdLoadSuccess"); }
    void IntersAdLoadError() override { calls.push_back("IntersAdLoadError"); }
    void IntersAdShowSuccess() override { calls.push_back("IntersAdShowSuccess"); }
    void IntersAdShowError() override { calls.push_back("IntersAdShowError"); }
    void IntersAdClick() override { calls.push_back("IntersAdClick"); }
    void IntersAdClose() override { calls.push_back("IntersAdClose"); }
    void ShowBanner(const std::string&, const std::string&) override {
        calls.push_back("ShowBanner");
    }
    void HideBanner(const std::string&, const std::string&) override {
        calls.push_back("HideBanner");
    }
    void ShowMrec(const std::string&, const std::string&) override { calls.push_back("ShowMrec"); }
    void HideMrec(const std::string&, const std::string&) override { calls.push_back("HideMrec"); }
    // The name is recorded before close runs, so anything that close triggers on this service
    // lands after "ShowInters" in calls. An empty action is skipped.
    void ShowInters(const std::string&, const std::string&, Action close) override {
        calls.push_back("ShowInters");
        if (close)
            close();
    }
    // The readiness queries add nothing to calls, so polling them does not disturb a test that
    // compares the whole list.
    bool RewardAdsIsReady() override { return false; }
    bool IntersAdsIsReady() override { return false; }
    // Only the second of the three actions is kept and run. The other two are unnamed and never
    // called, so showing a reward ad here always ends as a failure.
    void ShowRewardAd(const std::string&, const std::string&, Action, Action fail,
                      Action) override {
        calls.push_back("ShowRewardAd");
        if (fail)
            fail();
    }
};
