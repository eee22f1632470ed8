#pragma once

#include "engine/scene/Component.h"
#include "engine/sdk/AppUpdateSdk.h"
#include "engine/sdk/GameServicesSdk.h"

// Asks the app store for an update and signs the player in to the game
// services. Nothing else depends on either outcome.
class StoreUpdateCheck : public engine::Component {
public:
    void Awake() override;
    void Start() override;

    // Starts an immediate update only when the store's answer is already there
    // at the moment of asking; a later answer is not waited for.
    void CheckForUpdate();
    engine::Status StartUpdate(const engine::AppUpdateInfo& info,
                               const engine::AppUpdateOptions& options);
    engine::Status StartFlexibleUpdate(const engine::AppUpdateInfo& info,
                                       const engine::AppUpdateOptions& options);
    void ProcessAuthentication(engine::SignInStatus status);
};
