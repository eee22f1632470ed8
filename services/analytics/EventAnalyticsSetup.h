#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/sdk/EventAnalyticsSdk.h"

// Starts the event-analytics SDK: when the device has what it needs, sets it
// up, fetches the remote configuration once (its value "adConfig_v2" is a
// second source of the ad configuration) and opens Analytics' event
// logging. Otherwise the SDK stays idle for the run.
class EventAnalyticsSetup : public engine::Component {
public:
    static constexpr const char* AD_CONFIG_KEY = "adConfig_v2";
    static constexpr int64_t VISIT_TIMEOUT_SECONDS = 30 * 60;

    // Survives scene loads; asks the SDK to check its dependencies.
    void Awake() override;

    void FetchDataAsync();
    void FetchComplete();
    void DisplayData();
    void LogTaskCompletion(const std::string& operation, bool succeeded);
    void OnMessageReceived(const engine::PushMessage& message);
    void OnTokenReceived(const std::string& token);

private:
    void OnDependencies(engine::DependencyStatus status);
    void SetUp();
};
