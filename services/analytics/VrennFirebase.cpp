/*
 * Brings up the event-analytics SDK as a chain of callbacks. Awake asks for the dependency check,
 * OnDependencies sets the SDK up and starts the fetch, FetchComplete activates the fetched values,
 * and DisplayData hands the ad configuration to VrennManager. Missing dependencies or a failed
 * fetch end the chain at that point. The callbacks hold a Ref to the component and do nothing when
 * it yields null.
 */
#include "services/analytics/VrennFirebase.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "services/analytics/VrennAnalytics.h"
#include "services/core/PlayerManager.h"
#include "services/core/VrennLog.h"
#include "services/core/VrennManager.h"

namespace {
void L(const std::string& message) {
    VrennLog::Instance().L(message);
}
}  // namespace

void VrennFirebase::Awake() {
    gameObject()->DontDestroyOnLoad();
    engine::Ref<VrennFirebase> self(this);
    engine::Sdks::EventAnalytics().CheckAndFixDependencies([self](engine::DependencyStatus status) {
        if (VrennFirebase* fb = self.Get())
            fb->OnDependencies(status);
    });
}

void VrennFirebase::OnDependencies(engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
        L("VrennFirebase: analytics dependencies are not available");
        return;
    }
    SetUp();
    FetchDataAsync();
    // Comes after SetUp so that the user id and session timeout are set before VrennAnalytics
    // starts to send events. The fetch started above is not waited for.
    VrennAnalytics::AnalyticsReady = true;
}

void VrennFirebase::SetUp() {
    engine::EventAnalyticsSdk& sdk = engine::Sdks::EventAnalytics();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.SetUserProperty("sign_up_method", "Google");
    sdk.SetUserId(PlayerManager::Instance().GetUUID());
    sdk.SetSessionTimeoutSeconds(VISIT_TIMEOUT_SECONDS);
    sdk.SetRemoteConfigDefaults({});

    engine::Ref<VrennFirebase> self(this);
    // The token is not kept here; only its arrival is logged.
    sdk.RequestMessagingToken([self](const std::string&) {
        if (VrennFirebase* fb = self.Get())
            fb->LogTaskCompletion("messaging token", true);
    });
    sdk.OnMessageReceived([self](const engine::PushMessage& message) {
        if (VrennFirebase* fb = self.Get())
            fb->OnMessageReceived(message);
    });
    sdk.OnTokenReceived([self](const std::string& token) {
        if (VrennFirebase* fb = self.Get())
            fb->OnTokenReceived(token);
    });
    sdk.RequestNotificationPermission([self](bool granted) {
        if (VrennFirebase* fb = self.Get())
            fb->LogTaskCompletion("notification permission", granted);
    });
}

void VrennFirebase::FetchDataAsync() {
    engine::Ref<VrennFirebase> self(this);
    engine::Sdks::EventAnalytics().FetchRemoteConfig(0.0, [self] {
        if (VrennFirebase* fb = self.Get())
            fb->FetchComplete();
    });
}

void VrennFirebase::FetchComplete() {
    engine::EventAnalyticsSdk& sdk = engine::Sdks::EventAnalytics();
    // The fetch callback carries no result, so the outcome has to be read from the SDK's last
    // fetch status.
    const bool ok = sdk.LastFetchStatus() == engine::FetchStatus::Success;
    LogTaskCompletion("remote configuration fetch", ok);
    if (!ok)
        return;
    engine::Ref<VrennFirebase> self(this);
    // The values are read from inside this callback so that activation has been answered first.
    // Its flag is not examined: DisplayData runs for false as well as for true.
    sdk.ActivateRemoteConfig([self](bool) {
        if (VrennFirebase* fb = self.Get())
            fb->DisplayData();
    });
}

void VrennFirebase::DisplayData() {
    VrennManager::Instance().MakeAdsConfig(
        engine::Sdks::EventAnalytics().RemoteConfigString(AD_CONFIG_KEY));
}

void VrennFirebase::LogTaskCompletion(const std::string& operation, bool succeeded) {
    L("VrennFirebase " + operation + (succeeded ? " completed" : " failed"));
}

void VrennFirebase::OnMessageReceived(const engine::PushMessage&) {}

void VrennFirebase::OnTokenReceived(const std::string&) {}
