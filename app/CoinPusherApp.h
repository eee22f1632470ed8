#pragma once

#include <memory>
#include <string>

#include <vector>

#include "app/AppOptions.h"
#include "app/Autoplay.h"

namespace engine {
class MainLoop;
}

// Boots the game: storage, clocks, scenes, the loop; runs it; reports figures.
class CoinPusherApp {
public:
    explicit CoinPusherApp(AppOptions options);
    ~CoinPusherApp();

    // Runs until the player closes the game or the frame/second limit is
    // reached; returns the process exit code.
    int Run();

    // The --stats object (valid after Run).
    std::string StatsJson() const;

private:
    void SetUpStorage();
    void ApplyStartCoins();

    AppOptions options_;
    std::unique_ptr<engine::MainLoop> loop_;
    bool coinsApplied_ = false;
    Autoplay autoplay_;
    std::vector<double> frameMs_;
    std::vector<double> stepMs_;
};
