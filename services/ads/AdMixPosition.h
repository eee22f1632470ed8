#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One placement rule of the ad configuration.
class AdMixPosition {
public:
    // The placement keys the rule covers.
    std::vector<std::string> CheckPosition;
    // Compared with a random integer from 0 to 99.
    int32_t RandMin = 10;
    // Substitution rules only: interstitial attempts that must already have
    // been made (strictly more than this many).
    int32_t FixNum = 3;

    // Whether `key` is one of CheckPosition (exact, case-sensitive).
    bool Covers(const std::string& key) const;

    // Keys present in `json` replace the defaults. Precondition: `json` passed
    // RemoteDocShape's rule check.
    static AdMixPosition FromJson(const nlohmann::json& json);
};
