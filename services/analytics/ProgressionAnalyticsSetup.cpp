#include "services/analytics/ProgressionAnalyticsSetup.h"

#include "engine/scene/GameObject.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/Sdks.h"

void ProgressionAnalyticsSetup::Awake() {
    gameObject()->DontDestroyOnLoad();
}

void ProgressionAnalyticsSetup::Start() {
    if (!kAsksTrackingPermission)
        engine::Sdks::Progression().Initialize();
}

void ProgressionAnalyticsSetup::GameAnalyticsATTListenerNotDetermined() {
    engine::Sdks::Progression().Initialize();
}
void ProgressionAnalyticsSetup::GameAnalyticsATTListenerRestricted() {
    engine::Sdks::Progression().Initialize();
}
void ProgressionAnalyticsSetup::GameAnalyticsATTListenerDenied() {
    engine::Sdks::Progression().Initialize();
}
void ProgressionAnalyticsSetup::GameAnalyticsATTListenerAuthorized() {
    engine::Sdks::Progression().Initialize();
}
