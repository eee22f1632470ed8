/*
 * Simulates event analytics, remote configuration and push messaging from a local configuration.
 * Requests that take a done callback answer through Later, so the caller gets control back first,
 * while setters and event logging act at once. Remote values move in steps: a successful fetch
 * fills fetched_, activation copies that to active_, and RemoteConfigString reads active_ before
 * defaults_. Messages enter through DeliverMessage.
 */
#include "engine/sdk/LocalEventAnalytics.h"

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {

std::string MakeToken() {
    // Not the game's shared generator: a token must not shift its sequence.
    std::random_device rd;
    std::string out = "local:";
    // Eight hex digits and the terminator. Four rounds give 32 digits after the prefix.
    char buf[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, "%08x", unsigned(rd()));
        out += buf;
    }
    return out;
}

}  // namespace

LocalEventAnalytics::LocalEventAnalytics(std::shared_ptr<SdkEventLog> log, Config config)
    : log_(std::move(log)), config_(std::move(config)) {}

LocalEventAnalytics::~LocalEventAnalytics() {
    // Some pending answers capture this, and all are scheduled with it as owner, so they are
    // cancelled before the members go.
    Scheduler::Main().Cancel(this);
}

void LocalEventAnalytics::Later(std::function<void()> fn) {
    Scheduler::Main().Schedule(config_.answerDelaySeconds, std::move(fn), TimeBase::Real, this);
}

void LocalEventAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Copied now so that the delayed answer does not need this.
    const DependencyStatus answer = config_.dependencies;
    Later([done = std::move(done), answer] {
        if (done)
            done(answer);
    });
}

void LocalEventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
    Log::Debug(std::string("analytics: collection ") + (enabled ? "on" : "off"));
}

void LocalEventAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    userProperties_[std::string(name)] = std::string(value);
}

void LocalEventAnalytics::SetUserId(std::string_view userId) {
    userId_ = std::string(userId);
}

void LocalEventAnalytics::SetSessionTimeoutSeconds(int64_t seconds) {
    sessionTimeoutSeconds_ = seconds;
}

std::string LocalEventAnalytics::UserProperty(std::string_view name) const {
    auto it = userProperties_.find(name);
    return it == userProperties_.end() ? std::string() : it->second;
}

void LocalEventAnalytics::LogEvent(std::string_view name, const EventParams& params) {
    if (!collectionEnabled_)
        return;
    // Every value is checked before anything is recorded, so a refused event leaves no partial
    // record. With collection off this point is not reached and a null value causes no warning.
    for (const auto& [key, value] : params) {
        if (value.IsNull()) {
            Log::Warning("analytics: event " + std::string(name) + " refused: parameter " + key +
                         " has no value");
            return;
        }
    }
    log_->Record("analytics", name, params);
}

void LocalEventAnalytics::LogEvent(std::string_view name) {
    if (!collectionEnabled_)
        return;
    log_->Record("analytics", name, EventParams{});
}

void LocalEventAnalytics::SetRemoteConfigDefaults(
    const std::map<std::string, std::string>& defaults) {
    defaults_ = defaults;
}

void LocalEventAnalytics::FetchRemoteConfig(double cacheAgeSeconds, std::function<void()> done) {
    ++fetchCount_;
    lastCacheAge_ = cacheAgeSeconds;
    Later([this, done = std::move(done)] {
        // The outcome is settled before done runs, so the callback can read the new status or
        // activate the values. A failed fetch keeps what an earlier one brought.
        if (config_.fetchSucceeds) {
            fetched_ = config_.remoteValues;
            fetchStatus_ = FetchStatus::Success;
        } else {
            fetchStatus_ = FetchStatus::Failure;
        }
        if (done)
            done();
    });
}

void LocalEventAnalytics::ActivateRemoteConfig(std::function<void(bool changed)> done) {
    // Compare before assigning, or the answer would be false every time. The values switch during
    // this call and only the answer waits; activating again without a new fetch reports no change.
    const bool changed = fetched_ != active_;
    active_ = fetched_;
    Later([done = std::move(done), changed] {
        if (done)
            done(changed);
    });
}

std::string LocalEventAnalytics::RemoteConfigString(std::string_view key) const {
    const std::string k(key);
    // An active value wins even when it is empty. Activation replaces the whole map, so a key gone
    // from the latest fetch falls back to its default.
    if (auto it = active_.find(k); it != active_.end())
        return it->second;
    if (auto it = defaults_.find(k); it != defaults_.end())
        return it->second;
    return {};
}

void LocalEventAnalytics::RequestMessagingToken(std::function<void(const std::string&)> done) {
    // Made on the first request and reused by later ones, so repeated requests give the same
    // token.
    if (token_.empty())
        token_ = MakeToken();
    Later([this, done = std::move(done)] {
        if (done)
            done(token_);
        // Handlers hear the token on each request, after done. One registered while the answer is
        // pending is still called.
        for (auto& h : tokenHandlers_)
            if (h)
                h(token_);
    });
}

void LocalEventAnalytics::OnTokenReceived(std::function<void(const std::string&)> handler) {
    tokenHandlers_.push_back(std::move(handler));
}

void LocalEventAnalytics::OnMessageReceived(std::function<void(const PushMessage&)> handler) {
    messageHandlers_.push_back(std::move(handler));
}

void LocalEventAnalytics::RequestNotificationPermission(std::function<void(bool)> done) {
    // Noted at the time of the call; the answer, a grant in every case, follows through Later.
    permissionRequested_ = true;
    Later([done = std::move(done)] {
        if (done)
            done(true);
    });
}

void LocalEventAnalytics::DeliverMessage(const PushMessage& message) {
    // Runs the handlers inside this call, in the order they were registered. A message with no
    // handler is not kept for later.
    for (auto& h : messageHandlers_)
        if (h)
            h(message);
}

}  // namespace engine
