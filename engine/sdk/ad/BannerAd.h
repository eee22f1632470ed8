#pragma once

#include <functional>
#include <string>

#include "engine/sdk/ad/AdTypes.h"

namespace engine {

enum class BannerSize { Banner, Large, MediumRectangle };
enum class BannerPosition { TopCenter, BottomCenter };

// The events of a banner unit; main thread, never inside the causing call.
struct BannerAdEvents {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const AdInfo&, const AdError&)> displayFailed;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> collapsed;
    std::function<void(const AdInfo&)> leftApplication;
    std::function<void(const AdInfo&)> expanded;
};

// A banner unit of the mediation SDK, owned by whoever created it. A loaded
// banner stays loaded while it is shown and hidden.
class BannerAd {
public:
    virtual ~BannerAd() = default;

    virtual const std::string& AdUnitId() const = 0;
    virtual BannerSize Size() const = 0;
    virtual BannerPosition Position() const = 0;
    virtual void SetEvents(BannerAdEvents events) = 0;
    // Ignored while a load is under way.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    // Puts the loaded banner on screen (`displayed`); without one,
    // `displayFailed`. Showing a banner already on screen does nothing.
    virtual void ShowAd() = 0;
    virtual void HideAd() = 0;
    virtual bool IsShowing() const = 0;
};

}  // namespace engine
