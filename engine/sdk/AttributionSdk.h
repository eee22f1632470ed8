#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Where an install came from, as the attribution service sees it.
struct Attribution {
    std::string network;
    std::string trackerName;
};

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Info, Warn, Error, Suppress };

struct AttributionConfig {
    // The app's token (a secret setting); never logged.
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool costDataInAttribution = false;
    // Called on the main thread with the first attribution and every change.
    std::function<void(const Attribution&)> attributionChanged;
};

// An event identified by a token issued for the app.
struct AttributionEvent {
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;

    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
};

struct AdRevenue {
    std::string source;
    double amount = 0.0;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
};

// The attribution SDK. Events tracked before Start are dropped with a warning.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    // Starts the SDK; a config without an app token is refused (logged).
    virtual void Start(AttributionConfig config) = 0;
    virtual bool IsStarted() const = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
};

}  // namespace engine
