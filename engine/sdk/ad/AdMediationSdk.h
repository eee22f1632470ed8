#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sdk/ad/AdTypes.h"
#include "engine/sdk/ad/BannerAd.h"
#include "engine/sdk/ad/FullScreenAd.h"

namespace engine {

// The ad mediation SDK: initialisation, ad units of the three formats and
// impression data. Handlers are added (never replaced) and run on the main
// thread, never inside the call that caused them.
class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    virtual void AddInitSucceeded(std::function<void()> handler) = 0;
    virtual void AddInitFailed(std::function<void(const AdError&)> handler) = 0;
    virtual void AddImpressionData(std::function<void(const ImpressionData&)> handler) = 0;

    // Starts the SDK; answered by the init handlers. `appKey` is a secret and
    // is never logged. May be called again after a failure.
    virtual void Init(std::string_view appKey, std::string_view userId) = 0;
    virtual bool IsInitialized() const = 0;

    // Ad units. Units created before the SDK has initialised fail their loads.
    // A unit outliving its SDK reports not ready and fails every load.
    virtual std::unique_ptr<FullScreenAd> CreateRewardedAd(std::string adUnitId) = 0;
    virtual std::unique_ptr<FullScreenAd> CreateInterstitialAd(std::string adUnitId) = 0;
    virtual std::unique_ptr<BannerAd> CreateBannerAd(std::string adUnitId, BannerSize size,
                                                     BannerPosition position) = 0;
};

}  // namespace engine
