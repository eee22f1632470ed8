#pragma once

#include <memory>
#include <string>

#include "engine/sdk/ad/AdMediationSdk.h"
#include "engine/sdk/ad/AdPresenter.h"

namespace engine {

// A local ad network behind the mediation interface. Initialisation and loads
// answer after configured latencies (real time, main scheduler); a load is
// filled with the configured probability, drawn from engine::Random when the
// request is made, so a seed replays the same fills. Full-screen ads are put
// on screen by the presenter (by default a HeadlessAdPresenter); every
// impression reports the configured revenue. Main thread only.
class SimulatedAdNetwork final : public AdMediationSdk {
public:
    struct Config {
        // Probability in [0, 1] that a load finds an ad.
        double fillRate = 1.0;
        float loadLatencySeconds = 1.f;
        // False: every initialisation fails.
        bool initSucceeds = true;
        // The first this many initialisations fail, later ones succeed.
        int initFailuresBeforeSuccess = 0;
        float initLatencySeconds = 0.5f;
        // False: impressions carry no revenue value.
        bool reportsRevenue = true;
        // US dollars per impression.
        double impressionRevenue = 0.002;
        // The countdown of a full-screen ad.
        float showDurationSeconds = 5.f;
        // False: interstitial and banner loads always answer "no fill", so only
        // rewarded videos, which the player asks for, are ever shown.
        bool fillsInterstitialsAndBanners = true;
        std::string networkName = "HouseAds";
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Config config, std::shared_ptr<AdPresenter> presenter = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void AddInitSucceeded(std::function<void()> handler) override;
    void AddInitFailed(std::function<void(const AdError&)> handler) override;
    void AddImpressionData(std::function<void(const ImpressionData&)> handler) override;
    // An empty app key fails like a rejected one.
    void Init(std::string_view appKey, std::string_view userId) override;
    bool IsInitialized() const override;

    std::unique_ptr<FullScreenAd> CreateRewardedAd(std::string adUnitId) override;
    std::unique_ptr<FullScreenAd> CreateInterstitialAd(std::string adUnitId) override;
    std::unique_ptr<BannerAd> CreateBannerAd(std::string adUnitId, BannerSize size,
                                             BannerPosition position) override;

    // A null presenter puts back a new headless one.
    void SetPresenter(std::shared_ptr<AdPresenter> presenter);
    AdPresenter& Presenter();
    // Takes effect for later requests.
    void SetConfig(Config config);
    const Config& GetConfig() const;

    int InitCalls() const;
    const std::string& UserId() const;
    // Load requests that started a load, per format.
    int LoadRequests(AdFormat format) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
