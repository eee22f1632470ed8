#include "services/ads/VAdsBase.h"

#include "services/core/VrennLog.h"

VAdsBase::VAdsBase() {
    // TODO(AdConfigCtr): load the cached or built-in ad configuration here.
}

void VAdsBase::Init() {
    VrennLog::Instance().L("VAdsBase Init");
}

void VAdsBase::MakeBase(const std::string&) {
    // TODO(AdConfigCtr): decipher, parse, select and cache the document.
}

void VAdsBase::RefreshAdsConfig() {
    // TODO(AdConfigCtr): select again among the parsed entries.
}

void VAdsBase::RewardAdLoadSuccess() {
    VrennLog::Instance().L("VAdsBase RewardAdLoadSuccess");
}
void VAdsBase::RewardAdLoadError() {
    VrennLog::Instance().L("VAdsBase RewardAdLoadError");
}
void VAdsBase::RewardAdShowSuccess() {
    VrennLog::Instance().L("VAdsBase RewardAdShowSuccess");
}
void VAdsBase::RewardAdShowError() {
    VrennLog::Instance().L("VAdsBase RewardAdShowError");
}
void VAdsBase::RewardAdClick() {
    VrennLog::Instance().L("VAdsBase RewardAdClick");
}
void VAdsBase::RewardAdGetReward() {
    VrennLog::Instance().L("VAdsBase RewardAdGetReward");
}
void VAdsBase::RewardAdClose() {
    VrennLog::Instance().L("VAdsBase RewardAdClose");
}
void VAdsBase::IntersAdLoadSuccess() {
    VrennLog::Instance().L("VAdsBase IntersAdLoadSuccess");
}
void VAdsBase::IntersAdLoadError() {
    VrennLog::Instance().L("VAdsBase IntersAdLoadError");
}
void VAdsBase::IntersAdShowSuccess() {
    VrennLog::Instance().L("VAdsBase IntersAdShowSuccess");
}
void VAdsBase::IntersAdShowError() {
    VrennLog::Instance().L("VAdsBase IntersAdShowError");
}
void VAdsBase::IntersAdClick() {
    VrennLog::Instance().L("VAdsBase IntersAdClick");
}
void VAdsBase::IntersAdClose() {
    VrennLog::Instance().L("VAdsBase IntersAdClose");
}
