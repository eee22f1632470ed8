/*
 * Forwards the game's ad calls to one owned ad service and its overlay calls to the services
 * overlay. The first Instance() call builds the facade, which starts the player record before it
 * creates the service; Init() must then be called to start the service itself. The ad pointer is
 * non-null once construction ends, and the forwarding methods rely on that.
 */
#include "services/core/VrennManager.h"

#include "services/ads/VLevelPlayAds.h"
#include "services/core/PlayerManager.h"
#include "services/core/VrennLog.h"
#include "services/core/VrennUILoad.h"

namespace {
// The holder is allocated and not freed, so no static destructor takes the facade down at process
// exit, when other statics may be gone.
std::unique_ptr<VrennManager>& Held() {
    static auto* held = new std::unique_ptr<VrennManager>();
    return *held;
}
}  // namespace

VrennManager& VrennManager::Instance() {
    auto& held = Held();
    // The holder stays null until the constructor returns, so code run by the constructor must not
    // call Instance(): it would begin another construction.
    if (!held)
        held.reset(new VrennManager());
    return *held;
}

// Destroys the ad service too, so references from Instance() or Ads() become invalid. A service
// set through SetAds is lost, and the next facade starts with VLevelPlayAds again.
void VrennManager::ResetInstance() {
    Held().reset();
}

VrennManager::VrennManager() {
    PlayerManager::Instance().Init();
    auto ads = std::make_unique<VLevelPlayAds>();
    // The second chance of a rewarded request closes the loading overlay.
    ads->SetCloseLoadUI([] {
        // The overlay is looked up when the callback runs, not when it is set, so it may appear or
        // go in between.
        if (VrennUILoad* overlay = VrennUILoad::Instance.Get())
            overlay->CloseLoadUI();
    });
    _ads = std::move(ads);
}

// Null is ignored to keep the pointer usable. A replacement destroys the previous service and is
// not initialised here.
void VrennManager::SetAds(std::unique_ptr<VAdsBase> ads) {
    if (ads)
        _ads = std::move(ads);
}

void VrennManager::Init() {
    _ads->Init();
}
void VrennManager::MakeAdsConfig(const std::string& config) {
    _ads->MakeBase(config);
}
void VrennManager::RefreshAdsConfig() {
    _ads->RefreshAdsConfig();
}

void VrennManager::ShowInters(const std::string& scenes, const std::string& position,
                              Action close) {
    VrennLog::Instance().L(" ShowInters " + scenes + " " + position);
    _ads->ShowInters(scenes, position, std::move(close));
}

void VrennManager::ShowRewardAd(const std::string& scenes, const std::string& position,
                                Action success, Action fail, Action skip) {
    // Calling an empty std::function throws, so each callback is wrapped in one that does nothing
    // when empty. The service can then call all three untested.
    auto wrap = [](Action a) {
        return [a = std::move(a)] {
            if (a)
                a();
        };
    };
    _ads->ShowRewardAd(scenes, position, wrap(std::move(success)), wrap(std::move(fail)),
                       wrap(std::move(skip)));
}

void VrennManager::ShowBanner(const std::string& scene, const std::string& position) {
    _ads->ShowBanner(scene, position);
}
void VrennManager::HideBanner(const std::string& scene, const std::string& position) {
    _ads->HideBanner(scene, position);
}
void VrennManager::ShowMrec(const std::string& scene, const std::string& position) {
    _ads->ShowMrec(scene, position);
}
void VrennManager::HideMrec(const std::string& scene, const std::string& position) {
    _ads->HideMrec(scene, position);
}
bool VrennManager::RewardAdsIsReady() {
    return _ads->RewardAdsIsReady();
}
bool VrennManager::IntersAdsIsReady() {
    return _ads->IntersAdsIsReady();
}

void VrennManager::RewardAdLoadSuccess() {
    _ads->RewardAdLoadSuccess();
}
void VrennManager::RewardAdLoadError() {
    _ads->RewardAdLoadError();
}
void VrennManager::RewardAdShowSuccess() {
    _ads->RewardAdShowSuccess();
}
void VrennManager::RewardAdShowError() {
    _ads->RewardAdShowError();
}
void VrennManager::RewardAdClick() {
    _ads->RewardAdClick();
}
void VrennManager::RewardAdGetReward() {
    _ads->RewardAdGetReward();
}
void VrennManager::RewardAdClose() {
    _ads->RewardAdClose();
}
void VrennManager::IntersAdLoadSuccess() {
    _ads->IntersAdLoadSuccess();
}
void VrennManager::IntersAdLoadError() {
    _ads->IntersAdLoadError();
}
void VrennManager::IntersAdShowSuccess() {
    _ads->IntersAdShowSuccess();
}
void VrennManager::IntersAdShowError() {
    _ads->IntersAdShowError();
}
void VrennManager::IntersAdClick() {
    _ads->IntersAdClick();
}
void VrennManager::IntersAdClose() {
    _ads->IntersAdClose();
}

// Without an overlay the request is dropped, not queued for a later one.
void VrennManager::OpenLoadUI(const std::string& msg) {
    if (VrennUILoad* overlay = VrennUILoad::Instance.Get())
        overlay->OpenLoadUI(msg);
}

void VrennManager::CloseLoadUI() {
    if (VrennUILoad* overlay = VrennUILoad::Instance.Get())
        overlay->CloseLoadUI();
}

void VrennManager::ShowToast(const std::string& msg) {
    if (VrennUILoad* overlay = VrennUILoad::Instance.Get())
        overlay->OpenToast(msg);
}
