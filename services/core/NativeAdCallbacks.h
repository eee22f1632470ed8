#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Receives the native ad layer's notifications, sent as engine messages to
// the scene object named "DravNativeSdkCallbacks", and hands the recognised
// ones to the ad service of the services facade.
class NativeAdCallbacks : public engine::Component {
public:
    static constexpr const char* TAG = " Drav [DravNativeSdkCallbacks] ";
    static constexpr const char* OBJECT_NAME = "DravNativeSdkCallbacks";

    static constexpr const char* RewardAdLoadSuccessEvent = "RewardAdLoadSuccess";
    static constexpr const char* RewardAdLoadErrorEvent = "RewardAdLoadError";
    static constexpr const char* RewardAdShowSuccessEvent = "RewardAdShowSuccess";
    static constexpr const char* RewardAdShowErrorEvent = "RewardAdShowError";
    static constexpr const char* RewardAdClickEvent = "RewardAdClick";
    static constexpr const char* RewardAdRewardedEvent = "RewardAdRewarded";
    static constexpr const char* RewardAdCloseEvent = "RewardAdClose";
    static constexpr const char* InterstitialAdLoadSuccessEvent = "InterstitialAdLoadSuccess";
    static constexpr const char* InterstitialAdLoadErrorEvent = "InterstitialAdLoadError";
    static constexpr const char* InterstitialAdShowSuccessEvent = "InterstitialAdShowSuccess";
    static constexpr const char* InterstitialAdShowErrorEvent = "InterstitialAdShowError";
    static constexpr const char* InterstitialAdClickEvent = "InterstitialAdClick";
    static constexpr const char* InterstitialAdCloseEvent = "InterstitialAdClose";
    static constexpr const char* BannerAdLoadSuccessEvent = "BannerAdLoadSuccess";
    static constexpr const char* BannerAdLoadErrorEvent = "BannerAdLoadError";
    static constexpr const char* BannerAdShowSuccessEvent = "BannerAdShowSuccess";
    static constexpr const char* BannerAdClickEvent = "BannerAdClick";
    static constexpr const char* BannerAdCloseEvent = "BannerAdClose";

    // The first callback component created; null when none is alive.
    static NativeAdCallbacks* Instance() { return instance_.Get(); }

    // The first component becomes Instance() and survives scene loads.
    void Awake() override;

    // Decodes `eventPropsStr` (NativeAdProperties) and passes the notification
    // named by "eventName" to the ad service. Banner notifications, unknown
    // names (compared exactly) and texts without "eventName" do nothing.
    void ForwardEvent(std::string_view eventPropsStr);

private:
    static inline engine::Ref<NativeAdCallbacks> instance_;
};
