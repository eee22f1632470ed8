#pragma once

#include <memory>

class GameSettings;

namespace engine {
class SimulatedAdNetwork;
}

// Installs the simulated ad network and ad-quality stand-in (engine/sdk/ad)
// configured from the settings, before the ad service is created:
// ad_sim_fill_rate, ad_sim_load_latency_seconds, ad_sim_init_outcome
// ("success" or "failure"), ad_sim_init_failures_before_success,
// ad_sim_init_latency_seconds, ad_sim_impression_revenue,
// ad_sim_show_duration_seconds, and ad_sim_house_ads (false: the network
// fills no interstitial and no banner; rewarded videos as ever). Out-of-range values are clamped
// with a warning. Returns the installed network (to give it the game's ad page as presenter).
class VAdStandIns {
public:
    static std::shared_ptr<engine::SimulatedAdNetwork> Install(const GameSettings& settings);
};
