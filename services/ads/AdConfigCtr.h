#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "services/ads/AdConfigBean.h"

// One entry of the ad configuration document: the rules meant for a set of
// attribution networks.
class AdConfigCtr {
public:
    // Network names; "default" stands for a network not yet known.
    std::vector<std::string> PlatformList;
    AdConfigBean ADConfigBean;

    // Whether `network` is one of PlatformList.
    bool IsFor(const std::string& network) const;
    // PlatformList joined with "|#|".
    std::string JoinedPlatforms() const;

    // Reads the deciphered document: a JSON array of entries. Error, saying
    // where, for text that is not JSON or not of the document's shape; then
    // nothing is returned.
    static engine::Result<std::vector<AdConfigCtr>> ParseList(std::string_view json);
};
