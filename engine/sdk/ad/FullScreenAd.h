#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/sdk/ad/AdTypes.h"

namespace engine {

// The events of a rewarded or interstitial ad unit. Each runs on the main
// thread, never inside the call that caused it; empty handlers are skipped.
// An interstitial never sends `rewarded`.
struct FullScreenAdEvents {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const AdInfo&, const AdError&)> displayFailed;
    std::function<void(const AdInfo&, const AdReward&)> rewarded;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> closed;
    std::function<void(const AdInfo&)> infoChanged;
};

// One rewarded or interstitial ad unit of the mediation SDK, owned by whoever
// created it. It keeps at most one loaded ad; showing uses it up.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat Format() const = 0;
    virtual const std::string& AdUnitId() const = 0;
    // Replaces every handler.
    virtual void SetEvents(FullScreenAdEvents events) = 0;
    // Starts loading an ad; answered by `loaded` or `loadFailed`. Ignored
    // while a load is under way.
    virtual void LoadAd() = 0;
    virtual bool IsAdReady() const = 0;
    // Shows the loaded ad (empty placement: the unit's default). Without a
    // loaded ad the answer is `displayFailed`.
    virtual void ShowAd(std::string_view placementName = {}) = 0;
};

}  // namespace engine
