#include "services/ads/VAdStandIns.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdk/ad/AdSdks.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "engine/sdk/ad/SimulatedAdQuality.h"
#include "services/core/GameSettings.h"

namespace {

// A finite value outside the range moves to the nearer bound: 1.5 for the fill rate becomes 1.0.
// NaN and both infinities become lo, since NaN has no nearer bound to clamp to.
double Clamped(const GameSettings& s, const char* key, double lo, double hi) {
    const double v = s.Number(key);
    if (std::isfinite(v) && v >= lo && v <= hi)
        return v;
    const double clamped = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    engine::Log::Warning(std::string("setting '") + key + "' out of range; using " +
                         std::to_string(clamped));
    return clamped;
}

}  // namespace

std::shared_ptr<engine::SimulatedAdNetwork> VAdStandIns::Install(const GameSettings& settings) {
    engine::SimulatedAdNetwork::Config config;
    config.fillRate = Clamped(settings, "ad_sim_fill_rate", 0.0, 1.0);
    config.loadLatencySeconds =
        static_cast<float>(Clamped(settings, "ad_sim_load_latency_seconds", 0.0, 3600.0));
    const std::string outcome = settings.String("ad_sim_init_outcome");
    if (outcome != "success" && outcome != "failure")
        engine::Log::Warning(
            "setting 'ad_sim_init_outcome' must be success or failure; using "
            "success");
    config.initSucceeds = outcome != "failure";
    config.initFailuresBeforeSuccess =
        static_cast<int>(Clamped(settings, "ad_sim_init_failures_before_success", 0.0, 1e6));
    config.initLatencySeconds =
        static_cast<float>(Clamped(settings, "ad_sim_init_latency_seconds", 0.0, 3600.0));
    config.impressionRevenue = Clamped(settings, "ad_sim_impression_revenue", 0.0, 1000.0);
    config.showDurationSeconds =
        static_cast<float>(Clamped(settings, "ad_sim_show_duration_seconds", 0.0, 3600.0));

    // Without a real ad network the only ads are the simulated house ads: a player
    // gets none pushed on them unless the settings ask for the simulation.
    config.fillsInterstitialsAndBanners = settings.Bool("ad_sim_house_ads");

    auto network = std::make_shared<engine::SimulatedAdNetwork>(std::move(config));
    engine::AdSdks::InstallMediation(network);
    engine::AdSdks::InstallQuality(std::make_shared<engine::SimulatedAdQuality>());
    return network;
}
