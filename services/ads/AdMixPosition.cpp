/*
 * Reads one placement rule from JSON and tests whether it covers a placement key.
 */
#include "services/ads/AdMixPosition.h"

#include <algorithm>

#include <nlohmann/json.hpp>

bool AdMixPosition::Covers(const std::string& key) const {
    return std::find(CheckPosition.begin(), CheckPosition.end(), key) != CheckPosition.end();
}

// Given only a RandMin of 25.7, the rule gets 25, keeps FixNum at 3 and covers no placement.
AdMixPosition AdMixPosition::FromJson(const nlohmann::json& json) {
    AdMixPosition rule;
    if (auto it = json.find("CheckPosition"); it != json.end())
        rule.CheckPosition = it->get<std::vector<std::string>>();
    if (auto it = json.find("RandMin"); it != json.end())
        rule.RandMin = static_cast<int32_t>(it->get<double>());
    if (auto it = json.find("FixNum"); it != json.end())
        rule.FixNum = static_cast<int32_t>(it->get<double>());
    return rule;
}
