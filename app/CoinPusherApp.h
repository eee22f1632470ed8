#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/DurationHistogram.h"
#include "app/PlayerModel.h"
#include "app/SavingNotice.h"
#include "app/ScriptDriver.h"
#include "app/Timeline.h"

namespace engine {
class LogFile;
class MainLoop;
class Renderer;
class Window;
}  // namespace engine

// Boots the game: storage, clocks, scenes, the loop; runs it; reports figures.
class CoinPusherApp {
public:
    explicit CoinPusherApp(AppOptions options);
    ~CoinPusherApp();

    // Runs until the player closes the game or the frame/second limit is
    // reached; returns the process exit code (2 when --screenshot or
    // --timeline names a file that cannot be written, before anything starts;
    // AppOptions::kExitDataFolderInUse when another game holds the data folder).
    int Run();
    // Run in three parts, for a host that calls each frame itself (the
    // browser): Start is everything before the first frame and gives Run's
    // exit code when the game must not start; Frame plays one frame, or
    // returns false when the game is over (closed, a limit reached, a script
    // failed); Finish, after the last frame, gives the exit code.
    std::optional<int> Start();
    bool Frame();
    int Finish();

    // The --stats object (valid after Run).
    std::string StatsJson() const;

private:
    // False (with the reason on stderr) when another game holds the data
    // folder; nothing has been opened or written there then.
    bool SetUpStorage();
    void SetUpSettings();
    void ApplyStartCoins();
    // The autoplay (or the player) and the script, in that order, sharing the
    // pointer.
    void DriveInput();
    void ApplyFill();
    // Opens the window and its renderer; false (with the reason on stderr)
    // when there is no usable display or GL.
    bool OpenWindow();

    AppOptions options_;
    // Warnings and errors for support, in the data folder.
    std::unique_ptr<engine::LogFile> logFile_;
    SavingNotice savingNotice_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::MainLoop> loop_;
    bool coinsApplied_ = false;
    bool fillApplied_ = false;
    Autoplay autoplay_;
    PlayerModel player_;
    std::unique_ptr<Timeline> timeline_;
    double startTime_ = 0.0;
    int64_t startFrames_ = 0;
    bool playerClock_ = false;
    int code_ = 0;
    std::optional<ScriptDriver> script_;
    // Milliseconds of each frame and physics step, for --stats; the frame also by the main
    // thread's CPU clock, which other jobs on a shared machine do not stretch.
    DurationHistogram frameMs_;
    DurationHistogram frameCpuMs_;
    DurationHistogram stepMs_;
};
