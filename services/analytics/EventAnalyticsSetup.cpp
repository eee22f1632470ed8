#include "services/analytics/EventAnalyticsSetup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "services/analytics/Analytics.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesFacade.h"
#include "services/core/ServicesLog.h"

namespace {
void L(const std::string& message) {
    ServicesLog::Instance().L(message);
}
}  // namespace

void EventAnalyticsSetup::Awake() {
    gameObject()->DontDestroyOnLoad();
    engine::Ref<EventAnalyticsSetup> self(this);
    engine::Sdks::EventAnalytics().CheckAndFixDependencies([self](engine::DependencyStatus status) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->OnDependencies(status);
    });
}

void EventAnalyticsSetup::OnDependencies(engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
        L("VrennFirebase: analytics dependencies are not available");
        return;
    }
    SetUp();
    FetchDataAsync();
    Analytics::AnalyticsReady = true;
}

void EventAnalyticsSetup::SetUp() {
    engine::EventAnalyticsSdk& sdk = engine::Sdks::EventAnalytics();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.SetUserProperty("sign_up_method", "Google");
    sdk.SetUserId(PlayerManager::Instance().GetUUID());
    sdk.SetSessionTimeoutSeconds(VISIT_TIMEOUT_SECONDS);
    sdk.SetRemoteConfigDefaults({});

    engine::Ref<EventAnalyticsSetup> self(this);
    sdk.RequestMessagingToken([self](const std::string&) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->LogTaskCompletion("messaging token", true);
    });
    sdk.OnMessageReceived([self](const engine::PushMessage& message) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->OnMessageReceived(message);
    });
    sdk.OnTokenReceived([self](const std::string& token) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->OnTokenReceived(token);
    });
    sdk.RequestNotificationPermission([self](bool granted) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->LogTaskCompletion("notification permission", granted);
    });
}

void EventAnalyticsSetup::FetchDataAsync() {
    engine::Ref<EventAnalyticsSetup> self(this);
    engine::Sdks::EventAnalytics().FetchRemoteConfig(0.0, [self] {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->FetchComplete();
    });
}

void EventAnalyticsSetup::FetchComplete() {
    engine::EventAnalyticsSdk& sdk = engine::Sdks::EventAnalytics();
    const bool ok = sdk.LastFetchStatus() == engine::FetchStatus::Success;
    LogTaskCompletion("remote configuration fetch", ok);
    if (!ok)
        return;
    engine::Ref<EventAnalyticsSetup> self(this);
    sdk.ActivateRemoteConfig([self](bool) {
        if (EventAnalyticsSetup* fb = self.Get())
            fb->DisplayData();
    });
}

void EventAnalyticsSetup::DisplayData() {
    ServicesFacade::Instance().MakeAdsConfig(
        engine::Sdks::EventAnalytics().RemoteConfigString(AD_CONFIG_KEY));
}

void EventAnalyticsSetup::LogTaskCompletion(const std::string& operation, bool succeeded) {
    L("VrennFirebase " + operation + (succeeded ? " completed" : " failed"));
}

void EventAnalyticsSetup::OnMessageReceived(const engine::PushMessage&) {}

void EventAnalyticsSetup::OnTokenReceived(const std::string&) {}
