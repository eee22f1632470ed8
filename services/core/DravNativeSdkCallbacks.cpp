/*
 * Routes text messages from the native ad layer to methods of VrennManager. ForwardEvent decodes
 * the text into properties, looks up the event name in a fixed table and calls the method found
 * there. Awake settles which component is the shared one.
 */
#include "services/core/DravNativeSdkCallbacks.h"

#include <functional>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "services/core/DravNativeSdkUtils.h"
#include "services/core/VrennManager.h"

namespace {

using Notify = void (VrennManager::*)();

const std::unordered_map<std::string, Notify>& Forwarded() {
    using C = DravNativeSdkCallbacks;
    // Built on the first call and kept. A new event needs a row here as well as its constant, or
    // ForwardEvent drops it.
    static const std::unordered_map<std::string, Notify> table = {
        {C::RewardAdLoadSuccessEvent, &VrennManager::RewardAdLoadSuccess},
        {C::RewardAdLoadErrorEvent, &VrennManager::RewardAdLoadError},
        {C::RewardAdShowSuccessEvent, &VrennManager::RewardAdShowSuccess},
        {C::RewardAdShowErrorEvent, &VrennManager::RewardAdShowError},
        {C::RewardAdClickEvent, &VrennManager::RewardAdClick},
        {C::RewardAdRewardedEvent, &VrennManager::RewardAdGetReward},
        {C::RewardAdCloseEvent, &VrennManager::RewardAdClose},
        {C::InterstitialAdLoadSuccessEvent, &VrennManager::IntersAdLoadSuccess},
        {C::InterstitialAdLoadErrorEvent, &VrennManager::IntersAdLoadError},
        {C::InterstitialAdShowSuccessEvent, &VrennManager::IntersAdShowSuccess},
        {C::InterstitialAdShowErrorEvent, &VrennManager::IntersAdShowError},
        {C::InterstitialAdClickEvent, &VrennManager::IntersAdClick},
        {C::InterstitialAdCloseEvent, &VrennManager::IntersAdClose},
    };
    return table;
}

}  // namespace

void DravNativeSdkCallbacks::Awake() {
    // A later component leaves the instance alone and is not marked to survive scene loads.
    if (instance_)
        return;
    instance_ = engine::Ref<DravNativeSdkCallbacks>(this);
    gameObject()->DontDestroyOnLoad();
}

void DravNativeSdkCallbacks::ForwardEvent(std::string_view eventPropsStr) {
    // Only the name is used: "eventName=RewardAdRewarded" ends in RewardAdGetReward(), and other
    // properties in the text are not passed on.
    const auto props = DravNativeSdkUtils::PropsStringToDict(eventPropsStr);
    const auto name = props.find("eventName");
    if (name == props.end())
        return;
    // Banner notifications are known to the native side but have no handler.
    const auto& table = Forwarded();
    const auto hit = table.find(name->second);
    if (hit == table.end())
        return;
    (VrennManager::Instance().*(hit->second))();
}
