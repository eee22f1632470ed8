#include "services/core/NativeAdCallbacks.h"

#include <functional>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "services/core/NativeAdProperties.h"
#include "services/core/ServicesFacade.h"

namespace {

using Notify = void (ServicesFacade::*)();

const std::unordered_map<std::string, Notify>& Forwarded() {
    using C = NativeAdCallbacks;
    static const std::unordered_map<std::string, Notify> table = {
        {C::RewardAdLoadSuccessEvent, &ServicesFacade::RewardAdLoadSuccess},
        {C::RewardAdLoadErrorEvent, &ServicesFacade::RewardAdLoadError},
        {C::RewardAdShowSuccessEvent, &ServicesFacade::RewardAdShowSuccess},
        {C::RewardAdShowErrorEvent, &ServicesFacade::RewardAdShowError},
        {C::RewardAdClickEvent, &ServicesFacade::RewardAdClick},
        {C::RewardAdRewardedEvent, &ServicesFacade::RewardAdGetReward},
        {C::RewardAdCloseEvent, &ServicesFacade::RewardAdClose},
        {C::InterstitialAdLoadSuccessEvent, &ServicesFacade::IntersAdLoadSuccess},
        {C::InterstitialAdLoadErrorEvent, &ServicesFacade::IntersAdLoadError},
        {C::InterstitialAdShowSuccessEvent, &ServicesFacade::IntersAdShowSuccess},
        {C::InterstitialAdShowErrorEvent, &ServicesFacade::IntersAdShowError},
        {C::InterstitialAdClickEvent, &ServicesFacade::IntersAdClick},
        {C::InterstitialAdCloseEvent, &ServicesFacade::IntersAdClose},
    };
    return table;
}

}  // namespace

void NativeAdCallbacks::Awake() {
    if (instance_)
        return;
    instance_ = engine::Ref<NativeAdCallbacks>(this);
    gameObject()->DontDestroyOnLoad();
}

void NativeAdCallbacks::ForwardEvent(std::string_view eventPropsStr) {
    const auto props = NativeAdProperties::PropsStringToDict(eventPropsStr);
    const auto name = props.find("eventName");
    if (name == props.end())
        return;
    // Banner notifications are known to the native side but have no handler.
    const auto& table = Forwarded();
    const auto hit = table.find(name->second);
    if (hit == table.end())
        return;
    (ServicesFacade::Instance().*(hit->second))();
}
