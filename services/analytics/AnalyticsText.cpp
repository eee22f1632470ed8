#include "services/analytics/AnalyticsText.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/sdk/EventValue.h"
#include "services/core/GameSettings.h"

namespace {

constexpr double kDefaultTimeoutSeconds = 60.0;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string AnalyticsText::Trim(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::string> AnalyticsText::ScalarText(const nlohmann::json& object,
                                                     std::string_view key) {
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    const nlohmann::json& v = *it;
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return std::string(v.get<bool>() ? "True" : "False");
    if (v.is_number_unsigned())
        return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer())
        return std::to_string(v.get<int64_t>());
    if (v.is_number_float())
        return engine::EventValue::FormatDouble(v.get<double>());
    return std::nullopt;
}

engine::HttpRequestOptions AnalyticsText::DownloadOptions() {
    double seconds = GameSettings::Current().Number("services_http_timeout_seconds");
    if (!(seconds > 0.0))
        seconds = kDefaultTimeoutSeconds;
    engine::HttpRequestOptions options;
    options.totalTimeoutSeconds = seconds;
    options.connectTimeoutSeconds = std::min(seconds, options.connectTimeoutSeconds);
    return options;
}
