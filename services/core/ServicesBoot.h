#pragma once

#include <string>

#include "engine/core/Result.h"
#include "engine/scene/Component.h"

// Boots the services layer when the game scene starts: fixes process-wide
// settings, starts the services facade, looks up the device's country and
// downloads the ad and count-event configuration files, each retried 15
// seconds after a failure, without limit. Put one on a scene object.
class ServicesBoot : public engine::Component {
public:
    // Seconds between a failed request and the next attempt.
    static constexpr float RETRY_SECONDS = 15.f;
    // Used when the setting "services_http_timeout_seconds" is not positive.
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 60.0;

    // Applies the process's settings (GameSettings::Current()) to the services
    // layer: the shared string cipher from "cipher_pass_phrase" and the
    // version in the HTTP User-Agent. Call once at start-up, after the
    // settings are installed and before any services work. Fails when the pass
    // phrase is empty; every enciphered file is then refused.
    static engine::Status ConfigureFromSettings();

    // Survives scene loads; target frame rate 60; classic ("C", English)
    // number formatting.
    void Awake() override;
    // Starts the facade, then the country lookup and the two downloads.
    void Start() override;

private:
    engine::Routine GetCountryCode();
    engine::Routine GetAdConfigYun();
    engine::Routine GetCountEventYun();
    // Starts `make` again after RETRY_SECONDS, unless this component is gone.
    void Retry(engine::Routine (ServicesBoot::*make)());
};
