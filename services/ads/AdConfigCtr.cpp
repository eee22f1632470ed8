#include "services/ads/AdConfigCtr.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "services/core/RemoteDocShape.h"

// An entry with an empty list matches no network, "default" included.
bool AdConfigCtr::IsFor(const std::string& network) const {
    return std::find(PlatformList.begin(), PlatformList.end(), network) != PlatformList.end();
}

std::string AdConfigCtr::JoinedPlatforms() const {
    std::string out;
    for (size_t i = 0; i < PlatformList.size(); ++i) {
        if (i > 0)
            out += "|#|";
        out += PlatformList[i];
    }
    return out;
}

engine::Result<std::vector<AdConfigCtr>> AdConfigCtr::ParseList(std::string_view json) {
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"the ad configuration is not JSON"};
    if (auto shape = RemoteDocShape::CheckAdConfig(doc); !shape)
        return engine::Error{"the ad configuration is malformed: " + shape.error().message};
    std::vector<AdConfigCtr> list;
    list.reserve(doc.size());
    for (const auto& entry : doc) {
        AdConfigCtr ctr;
        if (auto it = entry.find("PlatformList"); it != entry.end())
            ctr.PlatformList = it->get<std::vector<std::string>>();
        ctr.ADConfigBean = AdConfigBean::FromJson(entry.at("ADConfigBean"));
        list.push_back(std::move(ctr));
    }
    return list;
}
