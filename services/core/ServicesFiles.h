#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {
class Component;
}

// The services layer's private file store (cached configuration files in the
// data directory) and two HTTP helpers. Main thread only.
class ServicesFiles {
public:
    static constexpr const char* AD_CONFIG = "adConfig_v2.txt";
    static constexpr const char* EVENT_FINL = "Event.txt";
    static constexpr const char* COUNT_EVENT_FINL = "CountEvent.txt";
    // Joins the data directory and a file name.
    static constexpr const char* MM_TAG = "/a001.";

    using Success = std::function<void(const std::string& result)>;
    using Fail = std::function<void(int64_t code, const std::string& errorMsg)>;

    // Where a file of the store lives: data directory + MM_TAG + filename.
    static std::string FilePath(std::string_view filename);

    // Replaces the whole content of the file (atomically). A name that is not
    // a plain file name is refused. Failures are written to the debug log and
    // returned; nothing stored before is damaged by a failed write.
    static engine::Status SaveFile(std::string_view filename, std::string_view data);
    // The whole content of the file, a leading byte-order mark dropped. Error
    // when the file is absent (not logged as a failure), the name is refused
    // or the file cannot be read (both logged).
    static engine::Result<std::string> LoadFile(std::string_view filename);
    // False for an absent file or a refused name.
    static bool HasFile(std::string_view filename);

    // GET `url` with a 5-second time-out in a routine of `host`. `success`
    // receives the body of a 2xx/3xx answer; `fail` the status (0 when none
    // arrived) and why, for an HTTP error status or a failed transfer. When
    // `host` is destroyed first, the request is dropped and neither runs. A null
    // host calls `fail` at once. Callbacks may be empty.
    static void HttpGet(engine::Component* host, const std::string& url, Success success,
                        Fail fail);
    // POSTs `jsonBody` with the Content-Type "text/plain" and a 15-second
    // time-out; results as for HttpGet. `aesSecret` is accepted and not used.
    static void HttpPostJson(engine::Component* host, const std::string& url,
                             const std::string& jsonBody, const std::string& aesSecret,
                             Success success, Fail fail);

    static std::string GetSystem() { return "android"; }
};
