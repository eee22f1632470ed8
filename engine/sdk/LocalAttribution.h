#pragma once

#include <memory>
#include <string>

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkEventLog.h"

namespace engine {

// The attribution stand-in. After Start it reports the configured network and
// tracker to the attribution callback once, `reportDelaySeconds` of real time
// later; ChangeAttribution reports a later change. Events are kept by token
// under source "attribution" with their callback parameters as text; ad
// revenue as "ad_revenue". The app token is kept, never logged nor stored.
class LocalAttribution final : public AttributionSdk {
public:
    struct Config {
        std::string network;
        std::string trackerName;
        float reportDelaySeconds = 2.f;
    };

    // Precondition: `log` is not null.
    LocalAttribution(std::shared_ptr<SdkEventLog> log, Config config);
    ~LocalAttribution() override;

    void Start(AttributionConfig config) override;
    bool IsStarted() const override { return started_; }
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;

    // Reports a new attribution on the next frame (the install was attributed
    // again). Ignored before Start.
    void ChangeAttribution(Attribution attribution);

    const AttributionConfig& StartConfig() const { return config_; }

private:
    void Report(Attribution attribution, float delay);

    std::shared_ptr<SdkEventLog> log_;
    Config local_;
    AttributionConfig config_;
    bool started_ = false;
};

}  // namespace engine
