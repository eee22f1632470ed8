/*
 * Turns one entry's ad rules from JSON into an AdConfigBean and describes them as log lines.
 * FromJson starts from the class defaults and overwrites what the document names, with Rules
 * reading the three placement lists, and Dump walks the finished bean.
 */
#include "services/ads/AdConfigBean.h"

#include <nlohmann/json.hpp>

namespace {

// Keeps the document's order. A missing key gives an empty list, so no placement is covered.
std::vector<AdMixPosition> Rules(const nlohmann::json& json, const char* key) {
    std::vector<AdMixPosition> rules;
    if (auto it = json.find(key); it != json.end())
        for (const auto& rule : *it)
            rules.push_back(AdMixPosition::FromJson(rule));
    return rules;
}

// A rule with two keys gives an "item 2" line and then two lines repeating its RandMin; a rule
// without keys leaves just "item 0". FixNum is not printed.
void DumpRules(std::vector<std::string>& lines, const std::string& name,
               const std::vector<AdMixPosition>& rules) {
    lines.push_back("Ads " + name + " " + std::to_string(rules.size()));
    for (const auto& rule : rules) {
        lines.push_back("Ads " + name + " item " + std::to_string(rule.CheckPosition.size()));
        for (const auto& key : rule.CheckPosition)
            lines.push_back("RandMin:" + std::to_string(rule.RandMin) + " CheckPosition:" + key);
    }
}

}  // namespace

// The typed reads throw on a value of the wrong kind, null included, which is why the shape check
// has to come first.
AdConfigBean AdConfigBean::FromJson(const nlohmann::json& json) {
    AdConfigBean bean;
    if (auto it = json.find("IsOk"); it != json.end())
        bean.IsOk = it->get<bool>();
    if (auto it = json.find("CheckPosition"); it != json.end())
        bean.CheckPosition = it->get<std::vector<std::string>>();
    // Read as a double so that whole and fractional numbers are both taken; the cast drops the
    // fraction, making 80.9 into 80.
    if (auto it = json.find("InterGap"); it != json.end())
        bean.InterGap = static_cast<int32_t>(it->get<double>());
    if (auto it = json.find("RewGap"); it != json.end())
        bean.RewGap = static_cast<int32_t>(it->get<double>());
    if (auto it = json.find("TriggerRate"); it != json.end())
        bean.TriggerRate = static_cast<int32_t>(it->get<double>());
    if (auto it = json.find("ReRate"); it != json.end())
        bean.ReRate = static_cast<float>(it->get<double>());
    bean.MixPositions = Rules(json, "MixPositions");
    bean.NormalPositions = Rules(json, "NormalPositions");
    bean.RejectPositions = Rules(json, "RejectPositions");
    return bean;
}

// IsOk and ReRate are left out of the lines.
std::vector<std::string> AdConfigBean::Dump() const {
    std::vector<std::string> lines;
    lines.push_back("InterGap:" + std::to_string(InterGap) + " RewGap:" + std::to_string(RewGap) +
                    " TriggerRate:" + std::to_string(TriggerRate) + " ");
    for (const auto& key : CheckPosition)
        lines.push_back("Ads 100% CheckPosition:" + key);
    DumpRules(lines, "RejectPositions", RejectPositions);
    DumpRules(lines, "MixPositions", MixPositions);
    DumpRules(lines, "NormalPositions", NormalPositions);
    return lines;
}
