#include "services/ads/VAds.h"

#include "services/core/ServicesLog.h"

void VAds::Init() {
    VAdsBase::Init();
    ServicesLog::Instance().L("VAds Init");
}

void VAds::ShowBanner(const std::string& scenes, const std::string& position) {
    ServicesLog::Instance().L("ShowBanner:" + scenes + ":" + position);
}
void VAds::HideBanner(const std::string& scenes, const std::string& position) {
    ServicesLog::Instance().L("HideBanner:" + scenes + ":" + position);
}
void VAds::ShowMrec(const std::string& scenes, const std::string& position) {
    ServicesLog::Instance().L("ShowMREC:" + scenes + ":" + position);
}
void VAds::HideMrec(const std::string& scenes, const std::string& position) {
    ServicesLog::Instance().L("HideMREC:" + scenes + ":" + position);
}

void VAds::ShowInters(const std::string& scenes, const std::string& position, Action close) {
    ServicesLog::Instance().L("ShowInters:" + scenes + ":" + position);
    if (close)
        close();
}

bool VAds::RewardAdsIsReady() {
    ServicesLog::Instance().L("AdsIsReady");
    return true;
}

bool VAds::IntersAdsIsReady() {
    ServicesLog::Instance().L("IntersAdsIsReady");
    return true;
}

void VAds::ShowRewardAd(const std::string& scenes, const std::string& position, Action success,
                        Action, Action) {
    ServicesLog::Instance().L("ShowRewardAd:" + scenes + ":" + position);
    if (success)
        success();
}
