/*
 * Logs each ad request and ends it within the same call, without an SDK or a timer. Callers
 * therefore get their callback before ShowInters or ShowRewardAd returns, and must have their own
 * state ready before they call.
 */
#include "services/ads/VAds.h"

#include "services/core/VrennLog.h"

void VAds::Init() {
    VAdsBase::Init();
    VrennLog::Instance().L("VAds Init");
}

void VAds::ShowBanner(const std::string& scenes, const std::string& position) {
    VrennLog::Instance().L("ShowBanner:" + scenes + ":" + position);
}
void VAds::HideBanner(const std::string& scenes, const std::string& position) {
    VrennLog::Instance().L("HideBanner:" + scenes + ":" + position);
}
void VAds::ShowMrec(const std::string& scenes, const std::string& position) {
    VrennLog::Instance().L("ShowMREC:" + scenes + ":" + position);
}
void VAds::HideMrec(const std::string& scenes, const std::string& position) {
    VrennLog::Instance().L("HideMREC:" + scenes + ":" + position);
}

void VAds::ShowInters(const std::string& scenes, const std::string& position, Action close) {
    VrennLog::Instance().L("ShowInters:" + scenes + ":" + position);
    if (close)
        close();
}

// Agrees with ShowRewardAd, which never runs out of ads here.
bool VAds::RewardAdsIsReady() {
    VrennLog::Instance().L("AdsIsReady");
    return true;
}

bool VAds::IntersAdsIsReady() {
    VrennLog::Instance().L("IntersAdsIsReady");
    return true;
}

// Every request counts as a watched video: success runs, while the unnamed fail and skip callbacks
// are dropped without being called.
void VAds::ShowRewardAd(const std::string& scenes, const std::string& position, Action success,
                        Action, Action) {
    VrennLog::Instance().L("ShowRewardAd:" + scenes + ":" + position);
    if (success)
        success();
}
