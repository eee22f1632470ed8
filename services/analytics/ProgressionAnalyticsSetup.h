#pragma once

#include "engine/scene/Component.h"

// Starts the progression-analytics SDK, which receives the progression events
// and the ad events. Platforms that ask the user for tracking permission wait
// for the answer (one of the four listeners); this one does not ask.
class ProgressionAnalyticsSetup : public engine::Component {
public:
    // Whether the platform asks for tracking permission before the SDK starts.
    static constexpr bool kAsksTrackingPermission = false;

    void Awake() override;
    void Start() override;

    void GameAnalyticsATTListenerNotDetermined();
    void GameAnalyticsATTListenerRestricted();
    void GameAnalyticsATTListenerDenied();
    void GameAnalyticsATTListenerAuthorized();
};
