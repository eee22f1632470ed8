#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

// The services layer's record of the player, stored as one JSON object whose
// keys are the field names, in this order.
class PlayerBean {
public:
    std::string Uuid;
    // "yyyy-MM-dd HH:mm:ss", local time.
    std::string NewTimeStr;
    std::string LastTimeStr;
    bool IsNew = true;
    int32_t LoginDay = 1;
    int32_t VipLevel = 0;
    int32_t ADNumDay = 0;
    int32_t ADNumTotal = 0;
    int32_t RewAdsDay = 0;
    int32_t RewAdsTotal = 0;
    int32_t InterAdsDay = 0;
    int32_t InterAdsTotal = 0;
    double AdsRevenue = 0.0;
    std::string CountryCode;
    std::string Channel;

    std::string ToJson() const;
    // Keys that are absent keep the values above; unknown keys are ignored.
    // Error for text that is not a JSON object or a value of the wrong type.
    static engine::Result<PlayerBean> FromJson(std::string_view json);
};
