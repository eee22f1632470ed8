#include "services/analytics/VCountYun.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "services/analytics/VLevelTotal.h"
#include "services/core/Blowfish.h"
#include "services/core/ServicesFiles.h"
#include "services/core/ServicesLog.h"

namespace {

constexpr const char* kLevelTag = "v_count_level_";

void L(const std::string& message) {
    ServicesLog::Instance().L(message);
}

bool ReadThreshold(const nlohmann::json& v, int32_t& out) {
    int64_t n = 0;
    if (v.is_number_unsigned()) {
        // Above the signed range it would read as a negative number.
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        n = static_cast<int64_t>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Only a value within 32 bits is converted: beyond 64 the conversion
        // itself is undefined.
        if (!(d >= std::numeric_limits<int32_t>::min() &&
              d <= std::numeric_limits<int32_t>::max()) ||
            d != std::floor(d))
            return false;
        n = static_cast<int64_t>(d);
    } else {
        return false;
    }
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(n);
    return true;
}

}  // namespace

VCountYun& VCountYun::Instance() {
    static VCountYun instance;
    return instance;
}

engine::Result<std::vector<VCountBean>> VCountYun::Parse(std::string_view json) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw,
    // hence the check that follows.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"count-event configuration is not valid JSON"};
    if (!doc.is_array())
        return engine::Error{"count-event configuration is not a JSON array"};
    std::vector<VCountBean> beans;
    beans.reserve(doc.size());
    for (const nlohmann::json& entry : doc) {
        if (!entry.is_object())
            return engine::Error{"count-event configuration entry is not an object"};
        VCountBean bean;
        // A missing or null MeTag leaves the tag empty and the entry valid; FixTL below is treated
        // the same way.
        if (auto tag = entry.find("MeTag"); tag != entry.end() && !tag->is_null()) {
            if (!tag->is_string())
                return engine::Error{"MeTag is not a text"};
            bean.MeTag = tag->get<std::string>();
        }
        if (auto list = entry.find("FixTL"); list != entry.end() && !list->is_null()) {
            if (!list->is_array())
                return engine::Error{"FixTL is not an array"};
            for (const nlohmann::json& v : *list) {
                int32_t t = 0;
                if (!ReadThreshold(v, t))
                    return engine::Error{"FixTL holds a non-integer"};
                bean.FixTL.push_back(t);
            }
        }
        beans.push_back(std::move(bean));
    }
    return beans;
}

engine::Status VCountYun::UpdateConfig(std::string_view adConfigStr) {
    auto plain = Blowfish::Decrypt(adConfigStr);
    if (!plain) {
        L("VCountYun: " + plain.error().message);
        return plain.error();
    }
    L(plain.value());
    auto beans = Parse(plain.value());
    if (!beans) {
        L("VCountYun: " + beans.error().message);
        return beans.error();
    }
    for (const VCountBean& bean : beans.value()) {
        L(bean.MeTag);
        if (bean.MeTag == kLevelTag)
            VLevelTotal::Instance().updateConfig(bean.MeTag, bean.FixTL);
    }
    if (engine::Status s = ServicesFiles::SaveFile(ServicesFiles::COUNT_EVENT_FINL, adConfigStr);
        !s)
        L("VCountYun: " + s.error().message);
    return engine::Status::Ok();
}
