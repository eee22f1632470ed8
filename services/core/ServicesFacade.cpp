#include "services/core/ServicesFacade.h"

#include "services/ads/VLevelPlayAds.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesLog.h"
#include "services/core/ServicesOverlay.h"

namespace {
std::unique_ptr<ServicesFacade>& Held() {
    static auto* held = new std::unique_ptr<ServicesFacade>();
    return *held;
}
}  // namespace

ServicesFacade& ServicesFacade::Instance() {
    auto& held = Held();
    if (!held)
        held.reset(new ServicesFacade());
    return *held;
}

void ServicesFacade::ResetInstance() {
    Held().reset();
}

ServicesFacade::ServicesFacade() {
    PlayerManager::Instance().Init();
    auto ads = std::make_unique<VLevelPlayAds>();
    // The second chance of a rewarded request closes the loading overlay.
    ads->SetCloseLoadUI([] {
        if (ServicesOverlay* overlay = ServicesOverlay::Instance.Get())
            overlay->CloseLoadUI();
    });
    _ads = std::move(ads);
}

void ServicesFacade::SetAds(std::unique_ptr<VAdsBase> ads) {
    if (ads)
        _ads = std::move(ads);
}

void ServicesFacade::Init() {
    _ads->Init();
}
void ServicesFacade::MakeAdsConfig(const std::string& config) {
    _ads->MakeBase(config);
}
void ServicesFacade::RefreshAdsConfig() {
    _ads->RefreshAdsConfig();
}

void ServicesFacade::ShowInters(const std::string& scenes, const std::string& position,
                                Action close) {
    ServicesLog::Instance().L(" ShowInters " + scenes + " " + position);
    _ads->ShowInters(scenes, position, std::move(close));
}

void ServicesFacade::ShowRewardAd(const std::string& scenes, const std::string& position,
                                  Action success, Action fail, Action skip) {
    auto wrap = [](Action a) {
        return [a = std::move(a)] {
            if (a)
                a();
        };
    };
    _ads->ShowRewardAd(scenes, position, wrap(std::move(success)), wrap(std::move(fail)),
                       wrap(std::move(skip)));
}

void ServicesFacade::ShowBanner(const std::string& scene, const std::string& position) {
    _ads->ShowBanner(scene, position);
}
void ServicesFacade::HideBanner(const std::string& scene, const std::string& position) {
    _ads->HideBanner(scene, position);
}
void ServicesFacade::ShowMrec(const std::string& scene, const std::string& position) {
    _ads->ShowMrec(scene, position);
}
void ServicesFacade::HideMrec(const std::string& scene, const std::string& position) {
    _ads->HideMrec(scene, position);
}
bool ServicesFacade::RewardAdsIsReady() {
    return _ads->RewardAdsIsReady();
}
bool ServicesFacade::IntersAdsIsReady() {
    return _ads->IntersAdsIsReady();
}

void ServicesFacade::RewardAdLoadSuccess() {
    _ads->RewardAdLoadSuccess();
}
void ServicesFacade::RewardAdLoadError() {
    _ads->RewardAdLoadError();
}
void ServicesFacade::RewardAdShowSuccess() {
    _ads->RewardAdShowSuccess();
}
void ServicesFacade::RewardAdShowError() {
    _ads->RewardAdShowError();
}
void ServicesFacade::RewardAdClick() {
    _ads->RewardAdClick();
}
void ServicesFacade::RewardAdGetReward() {
    _ads->RewardAdGetReward();
}
void ServicesFacade::RewardAdClose() {
    _ads->RewardAdClose();
}
void ServicesFacade::IntersAdLoadSuccess() {
    _ads->IntersAdLoadSuccess();
}
void ServicesFacade::IntersAdLoadError() {
    _ads->IntersAdLoadError();
}
void ServicesFacade::IntersAdShowSuccess() {
    _ads->IntersAdShowSuccess();
}
void ServicesFacade::IntersAdShowError() {
    _ads->IntersAdShowError();
}
void ServicesFacade::IntersAdClick() {
    _ads->IntersAdClick();
}
void ServicesFacade::IntersAdClose() {
    _ads->IntersAdClose();
}

void ServicesFacade::OpenLoadUI(const std::string& msg) {
    if (ServicesOverlay* overlay = ServicesOverlay::Instance.Get())
        overlay->OpenLoadUI(msg);
}

void ServicesFacade::CloseLoadUI() {
    if (ServicesOverlay* overlay = ServicesOverlay::Instance.Get())
        overlay->CloseLoadUI();
}

void ServicesFacade::ShowToast(const std::string& msg) {
    if (ServicesOverlay* overlay = ServicesOverlay::Instance.Get())
        overlay->OpenToast(msg);
}
