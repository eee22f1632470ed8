#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/net/HttpClient.h"

// Small text helpers shared by the analytics downloads and documents.
class AnalyticsText {
public:
    // Surrounding ASCII whitespace and a leading byte-order mark removed.
    static std::string Trim(std::string_view text);
    // The text of `object[key]` when it is a scalar (strings as they are,
    // numbers in their shortest form, bools "True"/"False"); nullopt when the
    // key is absent, null, an array or an object.
    static std::optional<std::string> ScalarText(const nlohmann::json& object,
                                                 std::string_view key);
    // The downloads set no limit of their own; a bounded one (the setting
    // "services_http_timeout_seconds") keeps a server that never answers
    // from holding a routine for ever.
    static engine::HttpRequestOptions DownloadOptions();
};
