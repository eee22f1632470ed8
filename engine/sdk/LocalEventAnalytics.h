#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/EventAnalyticsSdk.h"
#include "engine/sdk/SdkEventLog.h"

namespace engine {

// The event-analytics stand-in: logged events go to the SdkEventLog (source
// "analytics"); remote values and the platform check's answer come from its
// configuration; the messaging token is made up locally. Answers arrive after
// `answerDelaySeconds` of real time through the main scheduler.
class LocalEventAnalytics final : public EventAnalyticsSdk {
public:
    struct Config {
        DependencyStatus dependencies = DependencyStatus::Available;
        // What the server would answer to a fetch.
        std::map<std::string, std::string> remoteValues;
        bool fetchSucceeds = true;
        float answerDelaySeconds = 0.1f;
    };

    // Precondition: `log` is not null.
    LocalEventAnalytics(std::shared_ptr<SdkEventLog> log, Config config);
    ~LocalEventAnalytics() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view userId) override;
    void SetSessionTimeoutSeconds(int64_t seconds) override;
    void LogEvent(std::string_view name, const EventParams& params) override;
    void LogEvent(std::string_view name) override;

    void SetRemoteConfigDefaults(const std::map<std::string, std::string>& defaults) override;
    void FetchRemoteConfig(double cacheAgeSeconds, std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return fetchStatus_; }
    void ActivateRemoteConfig(std::function<void(bool changed)> done) override;
    std::string RemoteConfigString(std::string_view key) const override;

    void RequestMessagingToken(std::function<void(const std::string& token)> done) override;
    void OnTokenReceived(std::function<void(const std::string& token)> handler) override;
    void OnMessageReceived(std::function<void(const PushMessage& message)> handler) override;
    void RequestNotificationPermission(std::function<void(bool granted)> done) override;

    // Delivers a push message to the subscribed handlers (tools and tests).
    void DeliverMessage(const PushMessage& message);

    bool CollectionEnabled() const { return collectionEnabled_; }
    const std::string& UserId() const { return userId_; }
    std::string UserProperty(std::string_view name) const;
    int64_t SessionTimeoutSeconds() const { return sessionTimeoutSeconds_; }
    const std::map<std::string, std::string>& RemoteConfigDefaults() const { return defaults_; }
    int FetchCount() const { return fetchCount_; }
    double LastFetchCacheAge() const { return lastCacheAge_; }
    bool NotificationPermissionRequested() const { return permissionRequested_; }

private:
    void Later(std::function<void()> fn);

    std::shared_ptr<SdkEventLog> log_;
    Config config_;
    bool collectionEnabled_ = true;
    std::string userId_;
    std::map<std::string, std::string, std::less<>> userProperties_;
    int64_t sessionTimeoutSeconds_ = 1800;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    FetchStatus fetchStatus_ = FetchStatus::None;
    int fetchCount_ = 0;
    double lastCacheAge_ = -1.0;
    std::string token_;
    bool permissionRequested_ = false;
    std::vector<std::function<void(const std::string&)>> tokenHandlers_;
    std::vector<std::function<void(const PushMessage&)>> messageHandlers_;
};

}  // namespace engine
