/*
 * Plays the attribution service locally: Start stores the caller's configuration and schedules the
 * first attribution report, and ChangeAttribution schedules further ones through the same Report.
 * Tracked events and ad revenue go straight to the event log. Until Start has succeeded, started_
 * makes the tracking calls and ChangeAttribution do nothing beyond a possible warning.
 */
#include "engine/sdk/LocalAttribution.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

LocalAttribution::LocalAttribution(std::shared_ptr<SdkEventLog> log, Config config)
    : log_(std::move(log)), local_(std::move(config)) {}

LocalAttribution::~LocalAttribution() {
    // Scheduled reports capture this and use it as owner; one running after destruction would read
    // a dead config_.
    Scheduler::Main().Cancel(this);
}

void LocalAttribution::Start(AttributionConfig config) {
    if (started_) {
        Log::Warning("attribution: already started");
        return;
    }
    // A refused Start leaves started_ false, so a later call with a token can still succeed.
    if (config.appToken.empty()) {
        Log::Warning("attribution: no app token; not started");
        return;
    }
    config_ = std::move(config);
    started_ = true;
    if (config_.logLevel != AttributionLogLevel::Suppress)
        Log::Info(
            std::string("attribution: started in ") +
            (config_.environment == AttributionEnvironment::Production ? "production" : "sandbox"));
    Report(Attribution{local_.network, local_.trackerName}, local_.reportDelaySeconds);
}

void LocalAttribution::ChangeAttribution(Attribution attribution) {
    if (!started_)
        return;
    Report(std::move(attribution), 0.f);
}

void LocalAttribution::Report(Attribution attribution, float delay) {
    Scheduler::Main().Schedule(
        delay,
        [this, attribution = std::move(attribution)] {
            // Looked up when the report is due, not when it is scheduled; a configuration without
            // a callback is allowed.
            if (config_.attributionChanged)
                config_.attributionChanged(attribution);
        },
        TimeBase::Real, this);
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
    if (!started_) {
        Log::Warning("attribution: not started; event dropped");
        return;
    }
    EventParams params;
    params.reserve(event.callbackParameters.size());
    // Set keeps one value per key, so if a key was added twice the last value wins, in the first
    // one's position.
    for (const auto& [key, value] : event.callbackParameters)
        params.Set(key, value);
    log_->Record("attribution", event.token, params);
}

void LocalAttribution::TrackAdRevenue(const AdRevenue& revenue) {
    if (!started_) {
        Log::Warning("attribution: not started; ad revenue dropped");
        return;
    }
    EventParams params;
    params.Set("source", revenue.source);
    // Stays a double in the record, while event callback parameters are text.
    params.Set("amount", revenue.amount);
    params.Set("currency", revenue.currency);
    params.Set("network", revenue.network);
    params.Set("unit", revenue.unit);
    params.Set("placement", revenue.placement);
    log_->Record("attribution", "ad_revenue", params);
}

}  // namespace engine
