#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/ads/AdMixPosition.h"

// The ad rules of one configuration entry. The defaults are the rules in
// force before any configuration has been read.
class AdConfigBean {
public:
    // The entry may be chosen by a network match only when true.
    bool IsOk = false;
    // Always-attempt placements: no cool-down, no substitution.
    std::vector<std::string> CheckPosition;
    // Interstitial cool-down, seconds.
    int32_t InterGap = 80;
    // Cool-down after a rewarded video, seconds.
    int32_t RewGap = 15;
    // Logged only.
    int32_t TriggerRate = 100;
    // Factor applied to the revenue of every impression.
    float ReRate = 1.f;
    // Placements whose interstitial may be replaced by a rewarded video.
    std::vector<AdMixPosition> MixPositions;
    // Placements whose interstitial may skip the interstitial cool-down.
    std::vector<AdMixPosition> NormalPositions;
    // Placements whose interstitials and banners may be refused.
    std::vector<AdMixPosition> RejectPositions;

    // Keys present in `json` replace the defaults. Precondition: `json` passed
    // RemoteDocShape's ad-configuration check.
    static AdConfigBean FromJson(const nlohmann::json& json);

    // The debug-log lines that describe the rules.
    std::vector<std::string> Dump() const;
};
