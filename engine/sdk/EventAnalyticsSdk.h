#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/sdk/EventParams.h"

namespace engine {

// The answer of the event-analytics SDK's platform check.
enum class DependencyStatus {
    Available,
    UnavailableMissing,
    UnavailableUpdating,
    UnavailableOther
};

// Outcome of the last remote-configuration fetch.
enum class FetchStatus { None, Success, Failure };

// A push message as delivered to the game.
struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

// The event-analytics SDK with its remote configuration and push messaging.
// Every callback runs on the main thread, never inside the call that asked.
class EventAnalyticsSdk {
public:
    virtual ~EventAnalyticsSdk() = default;

    // Checks (and repairs where it can) what the SDK needs on this device.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    // Inactivity after which a new visit begins.
    virtual void SetSessionTimeoutSeconds(int64_t seconds) = 0;
    // Parameter values must not be null; an event with a null value is refused
    // as a whole (logged, not kept).
    virtual void LogEvent(std::string_view name, const EventParams& params) = 0;
    virtual void LogEvent(std::string_view name) = 0;

    virtual void SetRemoteConfigDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Fetches values that are older than `cacheAgeSeconds` (0: always fetch).
    virtual void FetchRemoteConfig(double cacheAgeSeconds, std::function<void()> done) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    // Makes the fetched values the active ones; `done` says whether any changed.
    virtual void ActivateRemoteConfig(std::function<void(bool changed)> done) = 0;
    // The active value, else the default, else "".
    virtual std::string RemoteConfigString(std::string_view key) const = 0;

    virtual void RequestMessagingToken(std::function<void(const std::string& token)> done) = 0;
    virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void OnMessageReceived(std::function<void(const PushMessage& message)> handler) = 0;
    virtual void RequestNotificationPermission(std::function<void(bool granted)> done) = 0;
};

}  // namespace engine
