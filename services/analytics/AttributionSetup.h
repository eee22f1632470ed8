#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/sdk/AttributionSdk.h"

// Starts the attribution SDK and receives the install's attribution: stores
// the network and tracker names ("Adjust_Network", "TrackerName"), reports
// them once per installation as events, and has the ad rules choose their
// configuration entry again for the new network.
class AttributionSetup : public engine::Component {
public:
    // The attribution app token; empty takes the setting
    // "attribution_app_token". Never logged.
    std::string appToken;

    // Survives scene loads; configures and starts the SDK.
    void Awake() override;

    // The SDK's attribution callback, on the main thread.
    void AttributionChangedDelegate(const engine::Attribution& attribution);

    static bool IsEditor() { return false; }
};
