#include "services/ads/VLevelPlayAds.h"

#include <utility>

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/EventAnalyticsSdk.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/ad/AdSdks.h"
#include "framework/WaitToDoSomething.h"
#include "services/ads/VAdRules.h"
#include "services/analytics/Analytics.h"
#include "services/core/GameSettings.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesLog.h"

namespace {

using engine::AdAction;
using engine::AdType;
using engine::EventParams;

constexpr const char* kSdkName = "LevelPlay";
constexpr const char* kProgressionSdkName = "ironsource";

ServicesLog& Debug() {
    return ServicesLog::Instance();
}

void Track(const std::string& name, const EventParams& params) {
    Analytics::Track(name, params);
}

// Adds to the set it is given, so a request's scenes and position stay beside the ad details in
// later events.
void AddAdInfo(EventParams& params, const engine::AdInfo& info) {
    params.Set("AdSdkName", kSdkName);
    params.Set("AdId", info.adId);
    params.Set("AdUnitId", info.adUnitId);
    params.Set("AdUnitName", info.adUnitName);
    params.Set("AdFormat", info.adFormat);
    params.Set("PlacementName", info.placementName);
    params.Set("AdNetwork", info.adNetwork);
    params.Set("InstanceName", info.instanceName);
    params.Set("InstanceId", info.instanceId);
}

void AddError(EventParams& params, const engine::AdError& error) {
    params.Set("ErrorMessage", error.errorMessage);
    params.Set("ErrorCode", error.errorCode);
}

EventParams AdInfoSet(const engine::AdInfo& info) {
    EventParams params;
    AddAdInfo(params, info);
    return params;
}

// Starts from an empty set because a load belongs to no particular show request.
EventParams LoadErrorSet(const engine::AdError& error) {
    EventParams params;
    params.Set("AdSdkName", kSdkName);
    params.Set("AdId", error.adId);
    params.Set("AdUnitId", error.adUnitId);
    AddError(params, error);
    return params;
}

EventParams RequestSet(const std::string& scenes, const std::string& position) {
    return EventParams{{"scenes", scenes}, {"position", position}};
}

void Progression(AdAction action, AdType type, const std::string& placement) {
    engine::Sdks::Progression().AddAdEvent(action, type, kProgressionSdkName, placement);
}

}  // namespace

// Wraps a member function as an SDK callback. The weak pointer is tested before `this` is used, so
// an event that arrives after alive_ is released does nothing.
template <typename... Args>
std::function<void(Args...)> VLevelPlayAds::Guard(void (VLevelPlayAds::*handler)(Args...)) {
    std::weak_ptr<int> alive = alive_;
    return [this, alive, handler](Args... args) {
        if (alive.lock())
            (this->*handler)(args...);
    };
}

VLevelPlayAds::VLevelPlayAds() : VLevelPlayAds(nullptr, nullptr) {}

// A null argument means the SDK installed in AdSdks at this moment; one installed later is not
// picked up by this object.
VLevelPlayAds::VLevelPlayAds(std::shared_ptr<engine::AdMediationSdk> sdk,
                             std::shared_ptr<engine::AdQualitySdk> quality)
    : sdk_(sdk ? std::move(sdk) : engine::AdSdks::Mediation()),
      quality_(quality ? std::move(quality) : engine::AdSdks::Quality()) {
    const GameSettings& settings = GameSettings::Current();
    MediationAppKey = settings.String("mediation_app_key");
    RewardedAdsAdUnitId = settings.String("rewarded_ad_unit_id");
    InterstitialAdUnitId = settings.String("interstitial_ad_unit_id");
    BannerAdUnitId = settings.String("banner_ad_unit_id");
}

VLevelPlayAds::~VLevelPlayAds() = default;

void VLevelPlayAds::Wait(float seconds, std::function<void()> fn) {
    std::weak_ptr<int> alive = alive_;
    arcade::WaitToDoSomething::Instance()->WaitForTimeToDo(seconds, [alive, fn = std::move(fn)] {
        if (alive.lock())
            fn();
    });
}

void VLevelPlayAds::Init() {
    VAdsBase::Init();
    if (initStarted_)
        return;
    // Handlers are registered once. A second registration would make each SDK event run them
    // twice.
    initStarted_ = true;
    std::weak_ptr<int> alive = alive_;
    // Both handlers are added before sdk_->Init, so that an outcome reported during that call is
    // not missed.
    sdk_->AddInitSucceeded([this, alive] {
        if (alive.lock())
            OnInitSucceeded();
    });
    sdk_->AddInitFailed(Guard(&VLevelPlayAds::OnInitFailed));
    sdk_->Init(MediationAppKey, PlayerManager::Instance().GetUUID());
    quality_->Initialize(MediationAppKey);
}

// The counter rises before the wait is computed: the first failure waits 2 s, the second 4 s, and
// from the sixth on 64 s. There is no limit on retries. The retry calls the SDK directly, as this
// class's Init would return at once.
void VLevelPlayAds::OnInitFailed(const engine::AdError& error) {
    ++_initRetryAttempt;
    Debug().L("LevelPlay init failed: " + error.errorMessage);
    Wait(VAdRules::RetrySeconds(_initRetryAttempt),
         [this] { sdk_->Init(MediationAppKey, PlayerManager::Instance().GetUUID()); });
}

void VLevelPlayAds::OnInitSucceeded() {
    _initRetryAttempt = 0;
    // A repeated success event must not create the units again or register the impression handler
    // twice.
    if (_sdkReady)
        return;
    _sdkReady = true;
    sdk_->AddImpressionData(Guard(&VLevelPlayAds::OnImpression));
    CreateUnits();
}

// Each unit gets its events before its first load, so that the load's result reaches the handlers
// that report it and schedule retries.
void VLevelPlayAds::CreateUnits() {
    _rewardedAd = sdk_->CreateRewardedAd(RewardedAdsAdUnitId);
    _rewardedAd->SetEvents(RewardedEvents());
    LoadRewarded();

    _interstitialAd = sdk_->CreateInterstitialAd(InterstitialAdUnitId);
    _interstitialAd->SetEvents(InterstitialEvents());
    LoadInterstitial();

    _bannerAd = sdk_->CreateBannerAd(BannerAdUnitId, engine::BannerSize::Banner,
                                     engine::BannerPosition::BottomCenter);
    _bannerAd->SetEvents(BannerEvents());
    LoadBanner();
}

void VLevelPlayAds::LoadRewarded() {
    Progression(AdAction::Request, AdType::RewardedVideo, RewardedAdsAdUnitId);
    Analytics::Track("ads_rew_loading");
    if (_rewardedAd)
        _rewardedAd->LoadAd();
}

void VLevelPlayAds::LoadInterstitial() {
    Progression(AdAction::Request, AdType::Interstitial, InterstitialAdUnitId);
    Analytics::Track("ads_inter_loading");
    if (_interstitialAd)
        _interstitialAd->LoadAd();
}

void VLevelPlayAds::LoadBanner() {
    Progression(AdAction::Request, AdType::Banner, BannerAdUnitId);
    Analytics::Track("ads_banner_loading");
    if (_bannerAd)
        _bannerAd->LoadAd();
}

bool VLevelPlayAds::RewardAdsIsReady() {
    return _sdkReady && _rewardedAd && _rewardedAd->IsAdReady();
}

bool VLevelPlayAds::IntersAdsIsReady() {
    return _sdkReady && _interstitialAd && _interstitialAd->IsAdReady();
}

// Settles an interstitial request in a fixed order: IsNew players, reject rules, always-attempted
// placements, substitution by a rewarded video, no-cool-down rules, then the interstitial clock.
// The first case that applies decides. Paths that show nothing run `close` before returning;
// otherwise it waits for an ad event.
void VLevelPlayAds::ShowInters(const std::string& scenes, const std::string& position,
                               Action close) {
    const std::string key = VAdRules::Key(scenes, position);
    InsterAdsCloseAction = std::move(close);
    INTER_POST = key;
    InterAdsDic = RequestSet(scenes, position);

    if (PlayerManager::Instance().IsNew()) {
        Track("ads_inter_willShow", InterAdsDic);
        Track("ads_inter_remove", InterAdsDic);
        FinishInters();
        return;
    }

    // Each rule list has its own draw, so a hit in one says nothing about the others.
    const int a = VAdRules::Draw();
    const bool mixHit = VAdRules::MixHit(AdConfigBean, key, a, NormalIntersCount);
    const int b = VAdRules::Draw();
    const bool normalHit = VAdRules::NormalHit(AdConfigBean, key, b);
    const int c = VAdRules::Draw();
    // The draw runs from 0 to 99, so a RandMin of 99 or more rejects every request, 49 rejects
    // half of them, and a negative one rejects none.
    if (!AdConfigBean.RejectPositions.empty() && VAdRules::Rejects(AdConfigBean, key, c)) {
        // Copied first because `close` may start another request, which would replace InterAdsDic
        // before the event below is sent.
        const EventParams params = InterAdsDic;
        FinishInters();
        Track("ads_inter_reject", params);
        return;
    }

    std::string label;
    bool counted = true;
    // Needs no clock: these placements go ahead even during a cool-down, and they still count as
    // attempts.
    if (VAdRules::AlwaysAttempt(AdConfigBean, key)) {
        label = " 100% A";
    } else if (mixHit && CheckAdTimeOut(REWARD_CLOCK)) {
        if (RewardAdsIsReady()) {
            // Starts the count again. With FixNum 2, three more counted attempts are needed before
            // this rule can hit, since 3 > 2 is the first count that passes.
            NormalIntersCount = 0;
            // The video's outcome, whichever it is, ends this request.
            Action requestClose = std::move(InsterAdsCloseAction);
            // The callback now belongs to the rewarded request. Left here as well, it could be run
            // a second time by a late interstitial event.
            InsterAdsCloseAction = nullptr;
            ShowMixRewardAd(scenes, position, requestClose, requestClose, requestClose);
            return;
        }
        Track("ads_inter_willShow", InterAdsDic);
        // No video was ready, so an interstitial is tried instead without consulting the
        // interstitial clock. Leaving the counter alone keeps it above FixNum, so the next request
        // can try the substitution again.
        counted = false;
    } else if (normalHit && CheckAdTimeOut(REWARD_CLOCK)) {
        // Waits for the reward clock but passes over the interstitial clock, so such a placement
        // can show again soon after another interstitial.
        label = "  showNormal";
    } else if (!CheckAdTimeOut(INTER_CLOCK)) {
        // Still cooling down: the request ends at once and is not counted. The copy serves for the
        // same reason as in the reject case.
        const EventParams params = InterAdsDic;
        Track("ads_inter_willShow", params);
        FinishInters();
        Track("ads_inter_cd", params);
        return;
    } else {
        label = "  AdTimeOut";
    }

    if (counted) {
        Debug().L("ShowInters:" + scenes + ":" + position + label);
        Track("ads_inter_willShow", InterAdsDic);
        // Counted before it is known whether an ad is ready, so attempts that end as
        // ads_inter_noAd also bring the substitution closer.
        ++NormalIntersCount;
    }

    if (IntersAdsIsReady()) {
        // The request stays open from here; the closed or displayFailed event runs its callback.
        _interstitialAd->ShowAd();
        return;
    }
    const EventParams params = InterAdsDic;
    FinishInters();
    Track("ads_inter_noAd", params);
}

// Callers must have checked RewardAdsIsReady, as the unit is used without a null test. The reward
// flag is cleared before showing; a true value left by an earlier video would turn a skipped one
// into a success.
void VLevelPlayAds::ShowRewardedNow() {
    rewardedAdsShowAttempt = 0;
    IsRewardFinish = false;
    _rewardedAd->ShowAd();
}

// Callbacks and parameters are stored before any attempt to show, because the events that end the
// request read them from the members.
void VLevelPlayAds::BeginRewardedRequest(const std::string& scenes, const std::string& position,
                                         Action success, Action fail, Action skip) {
    RewardSuccessAction = std::move(success);
    RewardErrorAction = std::move(fail);
    RewardSkipAction = std::move(skip);
    REW_POST = VAdRules::Key(scenes, position);
    RewAdsDic = RequestSet(scenes, position);
    Track("ads_rew_willShow", RewAdsDic);
}

void VLevelPlayAds::FailRewardedRequest() {
    // The fail callback may begin a new request and overwrite RewAdsDic, so the event uses a copy.
    const EventParams params = RewAdsDic;
    FinishRewarded(RewardOutcome::Fail);
    Track("ads_rew_no", params);
}

void VLevelPlayAds::ShowRewardAd(const std::string& scenes, const std::string& position,
                                 Action success, Action fail, Action skip) {
    BeginRewardedRequest(scenes, position, std::move(success), std::move(fail), std::move(skip));
    if (RewardAdsIsReady()) {
        ShowRewardedNow();
        return;
    }
    // Gives a load under way a second chance. After 0 misses the wait is 3 s; if that fails too,
    // the counter becomes 1 and the next request waits 2 s. A showing sets it back to 0.
    Wait(VAdRules::SecondChanceSeconds(rewardedAdsShowAttempt), [this] {
        // Runs ahead of both outcomes, so whatever it closes is gone before a video opens or the
        // fail callback runs.
        if (closeLoadUI_)
            closeLoadUI_();
        if (RewardAdsIsReady()) {
            ShowRewardedNow();
            return;
        }
        ++rewardedAdsShowAttempt;
        FailRewardedRequest();
    });
}

// Differs from ShowRewardAd in failing at once when no video is ready, without the second-chance
// wait and without raising the miss counter.
void VLevelPlayAds::ShowMixRewardAd(const std::string& scenes, const std::string& position,
                                    Action success, Action fail, Action skip) {
    BeginRewardedRequest(scenes, position, std::move(success), std::move(fail), std::move(skip));
    if (RewardAdsIsReady()) {
        ShowRewardedNow();
        return;
    }
    FailRewardedRequest();
}

// The request is reported before the reject test, so a rejected banner produces both events.
// Rejection leaves the unit as it is and does not hide a banner already on screen.
void VLevelPlayAds::ShowBanner(const std::string& scenes, const std::string& position) {
    BanAdsDic = RequestSet(scenes, position);
    Track("ads_banner_willShow", BanAdsDic);
    const int c = VAdRules::Draw();
    if (!AdConfigBean.RejectPositions.empty() &&
        VAdRules::Rejects(AdConfigBean, VAdRules::Key(scenes, position), c)) {
        Track("ads_banner_reject", BanAdsDic);
        return;
    }
    if (!PlayerManager::Instance().IsNew() && _bannerAd)
        _bannerAd->ShowAd();
}

void VLevelPlayAds::HideBanner(const std::string&, const std::string&) {
    if (_bannerAd)
        _bannerAd->HideAd();
}

void VLevelPlayAds::ShowMrec(const std::string&, const std::string&) {}
void VLevelPlayAds::HideMrec(const std::string&, const std::string&) {}

// What the three units' SDK events differ in. Event names are
// "ads_<tag>_load_success" and so on.
struct VLevelPlayAds::UnitKind {
    // Goes into every common event name: "rew" gives "ads_rew_click".
    const char* tag;
    AdType type;
    std::string VLevelPlayAds::*loadedId;  // placement reported for a load
    std::string VLevelPlayAds::*shownId;   // for showings and clicks
    // Pointers to members instead of copied values, because REW_POST, INTER_POST and the parameter
    // sets change with each request and must be read when the event arrives.
    EventParams VLevelPlayAds::*params;
    int32_t VLevelPlayAds::*retryAttempt;
    void (VLevelPlayAds::*load)();
    // Optional extra steps for a unit; null means there is none.
    void (*afterLoaded)(VLevelPlayAds&) = nullptr;
    void (*afterShowFailed)(VLevelPlayAds&) = nullptr;
};

template <typename Events>
void VLevelPlayAds::AddCommonEvents(Events& e, const UnitKind& k) {
    auto guard = [this](auto fn) { return Guard(fn); };
    const std::string stem = std::string("ads_") + k.tag;
    // The handlers copy k because the UnitKind is a local of the function that builds the events
    // and is gone when they run.
    e.loaded = guard([k, stem](VLevelPlayAds& self, const engine::AdInfo& info) {
        Track(stem + "_load_success", AdInfoSet(info));
        Progression(AdAction::Loaded, k.type, self.*k.loadedId);
        // The next failure after a good load begins again with the 2 s wait.
        self.*k.retryAttempt = 0;
        if (k.afterLoaded)
            k.afterLoaded(self);
    });
    e.loadFailed = guard([k, stem](VLevelPlayAds& self, const engine::AdError& error) {
        Track(stem + "_load_error", LoadErrorSet(error));
        // Raised before the wait is computed, so the first failure waits 2 s. Wait drops the retry
        // if the object has gone, which is why the lambda may hold a reference to it.
        ++(self.*k.retryAttempt);
        self.Wait(VAdRules::RetrySeconds(self.*k.retryAttempt), [&self, k] { (self.*k.load)(); });
    });
    e.displayed = guard([k, stem](VLevelPlayAds& self, const engine::AdInfo& info) {
        AddAdInfo(self.*k.params, info);
        Track(stem + "_show_success", self.*k.params);
        Progression(AdAction::Show, k.type, self.*k.shownId);
    });
    e.displayFailed = guard(
        [k, stem](VLevelPlayAds& self, const engine::AdInfo& info, const engine::AdError& error) {
            AddAdInfo(self.*k.params, info);
            AddError(self.*k.params, error);
            Track(stem + "_show_error", self.*k.params);
            Progression(AdAction::FailedShow, k.type, self.*k.shownId);
            (self.*k.load)();
            // The replacement load has been asked for by now, so a callback that requests another
            // ad straight away finds it started.
            if (k.afterShowFailed)
                k.afterShowFailed(self);
        });
    e.clicked = guard([k, stem](VLevelPlayAds& self, const engine::AdInfo& info) {
        AddAdInfo(self.*k.params, info);
        Track(stem + "_click", self.*k.params);
        Progression(AdAction::Clicked, k.type, self.*k.shownId);
    });
}

// Relies on the reward event coming before the close event: the first sets IsRewardFinish, and the
// second reads it to choose between success and skip.
engine::FullScreenAdEvents VLevelPlayAds::RewardedEvents() {
    auto guard = [this](auto fn) { return Guard(fn); };
    engine::FullScreenAdEvents e;
    UnitKind kind{"rew",
                  AdType::RewardedVideo,
                  &VLevelPlayAds::RewardedAdsAdUnitId,
                  &VLevelPlayAds::REW_POST,
                  &VLevelPlayAds::RewAdsDic,
                  &VLevelPlayAds::rewardedAdsRetryAttempt,
                  &VLevelPlayAds::LoadRewarded};
    kind.afterShowFailed = [](VLevelPlayAds& self) { self.FinishRewarded(RewardOutcome::Fail); };
    AddCommonEvents(e, kind);
    e.rewarded =
        guard([](VLevelPlayAds& self, const engine::AdInfo& info, const engine::AdReward&) {
            self.IsRewardFinish = true;
            AddAdInfo(self.RewAdsDic, info);
            Track("ads_rew_reward", self.RewAdsDic);
            Progression(AdAction::RewardReceived, AdType::RewardedVideo, self.REW_POST);
        });
    e.closed = guard([](VLevelPlayAds& self, const engine::AdInfo& info) {
        AddAdInfo(self.RewAdsDic, info);
        Track("ads_rew_close", self.RewAdsDic);
        PlayerManager::Instance().SetAdNumber(1, 1);
        if (self.IsRewardFinish) {
            // Both clocks are set before the success callback, which may ask for an interstitial
            // at once. With RewGap 60 and InterGap 30, a close at 12:00:00 allows plain
            // interstitials from 12:00:30, but substitution and no-cool-down rules from 12:01:00.
            self.SetAdLastTime(self.AdConfigBean.RewGap, REWARD_CLOCK);
            self.SetAdLastTime(self.AdConfigBean.InterGap, INTER_CLOCK);
            self.FinishRewarded(RewardOutcome::Success);
        } else {
            // A skipped video starts no cool-down; both clocks keep their earlier moments.
            Track("ads_rew_skip", self.RewAdsDic);
            self.FinishRewarded(RewardOutcome::Skip);
        }
        self.LoadRewarded();
    });
    e.infoChanged = [](const engine::AdInfo&) {};
    return e;
}

engine::FullScreenAdEvents VLevelPlayAds::InterstitialEvents() {
    auto guard = [this](auto fn) { return Guard(fn); };
    engine::FullScreenAdEvents e;
    UnitKind kind{"inter",
                  AdType::Interstitial,
                  &VLevelPlayAds::InterstitialAdUnitId,
                  &VLevelPlayAds::INTER_POST,
                  &VLevelPlayAds::InterAdsDic,
                  &VLevelPlayAds::interstitialRetryAttempt,
                  &VLevelPlayAds::LoadInterstitial};
    // A failed showing ends the request without touching the interstitial clock, so the next
    // request is not held back by it.
    kind.afterShowFailed = [](VLevelPlayAds& self) { self.FinishInters(); };
    AddCommonEvents(e, kind);
    e.closed = guard([](VLevelPlayAds& self, const engine::AdInfo& info) {
        AddAdInfo(self.InterAdsDic, info);
        Track("ads_inter_close", self.InterAdsDic);
        PlayerManager::Instance().SetAdNumber(2, 1);
        // The clock and the new load come before the callback, so a request made inside `close`
        // already meets the cool-down, unless its placement passes over this clock.
        self.SetAdLastTime(self.AdConfigBean.InterGap, INTER_CLOCK);
        self.LoadInterstitial();
        self.FinishInters();
    });
    e.infoChanged = [](const engine::AdInfo&) {};
    return e;
}

engine::BannerAdEvents VLevelPlayAds::BannerEvents() {
    engine::BannerAdEvents e;
    // Loads and showings both report the unit id, as no placement key is kept for banners.
    UnitKind kind{"banner",
                  AdType::Banner,
                  &VLevelPlayAds::BannerAdUnitId,
                  &VLevelPlayAds::BannerAdUnitId,
                  &VLevelPlayAds::BanAdsDic,
                  &VLevelPlayAds::bannerRetryAttempt,
                  &VLevelPlayAds::LoadBanner};
    // A loaded banner is shown without a game request, through ShowBanner, so the reject rules for
    // the key "default_default" and the IsNew test apply on every load.
    kind.afterLoaded = [](VLevelPlayAds& self) { self.ShowBanner("default", "default"); };
    AddCommonEvents(e, kind);
    e.collapsed = [](const engine::AdInfo&) {};
    e.leftApplication = [](const engine::AdInfo&) {};
    e.expanded = [](const engine::AdInfo&) {};
    return e;
}

// Reports one impression's revenue to the player record, the attribution SDK and event analytics.
// All three get the same scaled amount, so their totals can be compared.
void VLevelPlayAds::OnImpression(const engine::ImpressionData& data) {
    // Data without a revenue value is passed over quietly, while a value that is not positive is
    // logged as an error below.
    if (!data.revenue)
        return;
    // ReRate scales what is reported: 0.02 with a rate of 0.5 becomes 0.01. A rate of 0 stops all
    // revenue reports.
    const double revenue = *data.revenue * AdConfigBean.ReRate;
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // amounts.
    if (!(revenue > 0.0)) {
        Debug().LogError(
            "Failed to parse valid revenue value from ad info or revenue is not greater than 0");
        return;
    }
    PlayerManager::Instance().SetRevenue(1, revenue);

    engine::AdRevenue adRevenue;
    adRevenue.source = "ironsource_sdk";
    adRevenue.amount = revenue;
    adRevenue.currency = "USD";
    adRevenue.network = data.adNetwork;
    adRevenue.unit = data.mediationAdUnitName;
    adRevenue.placement = data.mediationAdUnitName;
    engine::Sdks::Attribution().TrackAdRevenue(adRevenue);

    EventParams params;
    params.Set("ad_platform", "IronSource");
    params.Set("ad_source", data.adNetwork);
    params.Set("ad_unit_name", data.mediationAdUnitName);
    params.Set("ad_format", data.adFormat);
    params.Set("value", revenue);
    params.Set("currency", "USD");
    params.Set("ad_channel", PlayerManager::Instance().GetChannel());
    engine::Sdks::EventAnalytics().LogEvent("ad_impression", params);
}
