#pragma once

#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Rewarded, Interstitial, Banner };

// What the mediation SDK tells about a loaded or shown ad.
struct AdInfo {
    std::string adId;
    std::string adUnitId;
    std::string adUnitName;
    std::string adFormat;
    std::string placementName;
    std::string adNetwork;
    std::string instanceName;
    std::string instanceId;
};

// Why a load, a show or the initialisation failed.
struct AdError {
    std::string adId;
    std::string adUnitId;
    int errorCode = 0;
    std::string errorMessage;
};

// The reward a rewarded ad grants, as configured for its placement.
struct AdReward {
    std::string name;
    int amount = 0;
};

// Sent for every impression of any format.
struct ImpressionData {
    // US dollars; absent when the network did not report one.
    std::optional<double> revenue;
    std::string adNetwork;
    std::string mediationAdUnitName;
    std::string mediationAdUnitId;
    std::string adFormat;
    std::string placement;
};

// Error codes the SDKs report.
namespace AdErrorCode {
inline constexpr int kNoFill = 509;
inline constexpr int kNotInitialised = 510;
inline constexpr int kInitFailed = 520;
inline constexpr int kNotReady = 1022;
inline constexpr int kDisplayFailed = 1023;
}  // namespace AdErrorCode

const char* AdFormatName(AdFormat format);

}  // namespace engine
