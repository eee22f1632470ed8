/*
 * Start initialises the progression SDK at once when kAsksTrackingPermission is false; otherwise
 * that is left to the four listeners, which act alike, so even a denied permission leads to an
 * initialised SDK.
 */
#include "services/analytics/VrennGameAnalytics.h"

#include "engine/scene/GameObject.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/Sdks.h"

void VrennGameAnalytics::Awake() {
    gameObject()->DontDestroyOnLoad();
}

void VrennGameAnalytics::Start() {
    if (!kAsksTrackingPermission)
        engine::Sdks::Progression().Initialize();
}

void VrennGameAnalytics::GameAnalyticsATTListenerNotDetermined() {
    engine::Sdks::Progression().Initialize();
}
void VrennGameAnalytics::GameAnalyticsATTListenerRestricted() {
    engine::Sdks::Progression().Initialize();
}
void VrennGameAnalytics::GameAnalyticsATTListenerDenied() {
    engine::Sdks::Progression().Initialize();
}
void VrennGameAnalytics::GameAnalyticsATTListenerAuthorized() {
    engine::Sdks::Progression().Initialize();
}
