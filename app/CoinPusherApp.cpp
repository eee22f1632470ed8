#include "app/CoinPusherApp.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <vector>

#include "app/PointerPress.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLoop.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundFolder.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/LogFile.h"
#include "engine/core/MainLoop.h"
#include "engine/core/ManualFrameClock.h"
#include "engine/core/Random.h"
#include "engine/core/SystemFrameClock.h"
#include "engine/core/ThreadCpuClock.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceLoop.h"
#include "engine/device/SafeArea.h"
#include "engine/net/NetLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldSettings.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderLoop.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/FolderLock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/GameAudioClips.h"
#include "framework/LocalMusicInfo.h"
#include "framework/MusicUtil.h"
#include "framework/UIInputRouter.h"
#include "game/board/BoardStats.h"
#include "game/board/EscapeZone.h"
#include "game/board/SlotMachine.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameEvents.h"
#include "game/state/GameSave.h"
#include "game/state/GameScenes.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "localisation/LanguageManager.h"
#include "screens/PageScreens.h"
#include "screens/hud/HudPanel.h"
#include "screens/popups/AdShowPanel.h"
#include "services/ads/VAdStandIns.h"
#include "services/analytics/SdkStandIns.h"
#include "services/core/GameSettings.h"
#include "services/core/ServicesBoot.h"
#include "services/core/ServicesLog.h"

namespace {

// Only sets the request. Run sees it before its next frame and leaves by the normal way, with the
// screenshot and the timeline still written.
void OnSignal(int) {
    engine::Application::Quit();
}

// The store commits what is still pending at process exit, after the app is
// gone, so the folder's lock is never released: the kernel drops it with the
// process.
void KeepForLife(engine::FolderLock lock) {
    static auto* kept = new std::vector<engine::FolderLock>();
    kept->push_back(std::move(lock));
}

}  // namespace

CoinPusherApp::CoinPusherApp(AppOptions options) : options_(std::move(options)) {}

CoinPusherApp::~CoinPusherApp() = default;

bool CoinPusherApp::SetUpStorage() {
    std::string root = options_.dataDir.empty() ? engine::DataDirectory::DefaultRoot("coinpusher")
                                                : options_.dataDir;
    auto data = std::make_unique<engine::DataDirectory>(root);
    // Two games on one save would each overwrite the other's play; the second
    // is turned away before it opens or writes anything there.
    if (data->CreationStatus()) {
        auto lock = engine::FolderLock::Take(data->PathOf("coinpusher.lock"));
        if (!lock) {
            std::fprintf(stderr,
                         "coinpusher: another game is already playing on the data folder %s; "
                         "close it first, or give this one a --data-dir of its own\n",
                         root.c_str());
            return false;
        }
        // A read-only folder cannot be saved to, so there is nothing to guard.
        if (!lock.value().Held() && !lock.value().ReadOnly())
            engine::Log::Warning("data folder " + root + " cannot be locked (" +
                                 lock.value().Unheld() +
                                 "); a second game on it would not be stopped");
        KeepForLife(std::move(lock).value());
    }
    // First, so that what the store finds on opening is in the file too.
    logFile_ = engine::LogFile::Open(data->PathOf("coinpusher.log"));
    // What a damaged store still holds of these is carried over when it
    // reads as the record it should be.
    engine::StoreOpenOptions options;
    options.salvage.push_back({"Game_Key_Info", &GameSave::Readable});
    options.salvage.push_back({PlayerMeter::kKey, &PlayerMeter::Readable});
    options.salvage.push_back({std::string(arcade::MusicUtil::MusicKey), [](std::string_view text) {
                                   return arcade::LocalMusicInfo::FromJson(text).ok();
                               }});
    std::string note;
    auto store =
        engine::KeyValueStore::OpenOrFallback(data->PathOf("prefs.sqlite"), &note, options);
    // A folder the store could not use is already named in its note.
    if (!data->CreationStatus() && note.empty())
        engine::Log::Warning("data directory " + root +
                             " is not usable: " + data->CreationStatus().error().message);
    engine::Storage::InstallData(std::move(data));
    engine::Storage::InstallPrefs(std::move(store));
    return true;
}

void CoinPusherApp::ApplyStartCoins() {
    if (coinsApplied_ || !options_.coins)
        return;
    GameSession* mgr = engine::World::Main().FindObjectOfType<GameSession>();
    if (!mgr || !mgr->Info)
        return;
    mgr->Info->CoinAmount = *options_.coins;
    mgr->Info->Save();
    GameEvents::Main().coinsChanged.Publish();
    coinsApplied_ = true;
}

// Lets one driver at a time hold the pointer. Whether the script is pressing is read before the
// autoplay and the player step, which then may only finish what they began; the script steps last
// and is told whether either of them has a press down.
void CoinPusherApp::DriveInput() {
    const bool scriptPressing = script_ && script_->Pressing();
    if (options_.autoplay)
        autoplay_.Step(!scriptPressing);
    if (options_.player)
        player_.Step(!scriptPressing);
    if (script_)
        script_->Step((options_.autoplay && autoplay_.Pressing()) ||
                      (options_.player && player_.Pressing()));
}

void CoinPusherApp::ApplyFill() {
    if (fillApplied_ || options_.fill <= 0)
        return;
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (!spawner || !spawner->BoardLoaded())
        return;
    spawner->Fill(options_.fill);
    fillApplied_ = true;
}

int CoinPusherApp::Run() {
    if (std::optional<int> refused = Start())
        return *refused;
    while (Frame()) {
    }
    return Finish();
}

std::optional<int> CoinPusherApp::Start() {
    // A bad script fails before anything opens, so a typo costs no run.
    if (!options_.script.empty()) {
        auto script = ScriptDriver::Load(options_.script, !options_.headless);
        if (!script) {
            std::fprintf(stderr, "coinpusher: %s\n", script.error().message.c_str());
            return 2;
        }
        script_ = std::move(script).value();
    }
    const double hours = options_.clockOffsetHours;
    if (options_.fixedDt > 0.f) {
        // With a manual clock the game's now runs with its frames from the whole second it
        // started in, so what waits on the clock (the pause between ads, kept in whole
        // seconds; timers) comes at the same frame however fast the machine plays them: a
        // seed replays the same game.
        const engine::DateTime now = engine::DateTime::SystemNow().AddHours(hours);
        const engine::DateTime start =
            now.AddTicks(-(now.Ticks() % engine::DateTime::kTicksPerSecond));
        engine::DateTime::SetNowOverride(
            [start] { return start.AddSeconds(engine::Time::RealTime()); });
    } else if (hours != 0.0) {
        engine::DateTime::SetNowOverride(
            [hours] { return engine::DateTime::SystemNow().AddHours(hours); });
    }
    // The player's day runs on game time, so that its gifts and timers come
    // as often as in play and a run does not depend on the machine's speed.
    playerClock_ = options_.player && options_.fixedDt > 0.f;
    if (playerClock_) {
        const engine::DateTime start = engine::DateTime::Now();
        engine::DateTime::SetNowOverride(
            [start] { return start.AddSeconds(engine::Time::GameTime()); });
    }
    // Found out now, not after the whole run.
    if (!options_.screenshot.empty())
        if (engine::Status writable = engine::PngFile::CheckWritable(options_.screenshot);
            !writable) {
            std::fprintf(stderr, "coinpusher: --screenshot: %s\n",
                         writable.error().message.c_str());
            return 2;
        }
    if (!options_.timeline.empty()) {
        auto timeline = Timeline::Open(options_.timeline);
        if (!timeline) {
            std::fprintf(stderr, "coinpusher: --timeline: %s\n", timeline.error().message.c_str());
            return 2;
        }
        timeline_ = std::move(timeline).value();
    }
    ServicesLog::SetDevelopment(options_.verbose);
    const uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
    engine::Random::Seed(seed);
    // Its own sequence, so that answering pages never shifts the game's draws.
    autoplay_.Seed(seed ^ 0x9E3779B97F4A7C15ull);
    player_.Seed(seed ^ 0x9E3779B97F4A7C15ull);
    if (!SetUpStorage())
        return AppOptions::kExitDataFolderInUse;
    SetUpSettings();
    // The board as it rested before pieces rested one by one, to compare the two.
    if (GameSettings::Current().String("board_physics") == "classic")
        engine::PhysicsScene::Main().Reset(engine::WorldSettings::Classic());
    if (!options_.language.empty())
        if (auto language = LanguageTypes::Parse(options_.language))
            LanguageManager::Instance()->SetLanguage(*language);
    {
        const GameSettings& s = GameSettings::Current();
        const std::string version = s.String("app_version");
        engine::Device::SetIdentity(s.String("package_id"),
                                    version.empty() ? COIN_VERSION : version,
                                    s.String("product_name"));
    }
    if (!options_.headless)
        engine::SdlMixerBackend::InstallOrFallBack();

    if (options_.safeArea)
        engine::SafeArea::SetInsets(*options_.safeArea);
    if (!options_.headless && !OpenWindow())
        return 1;
    // Driven presses take a finger's way in: through the window's event queue
    // when there is one.
    if (window_)
        PointerPress::SetSink([window = window_.get()](const engine::Input::PointerEvent& e) {
            window->PushPointer(e);
        });
    else
        PointerPress::SetSink({});
    std::unique_ptr<engine::FrameClock> clock;
    if (options_.fixedDt > 0.f)
        clock = std::make_unique<engine::ManualFrameClock>(options_.fixedDt);
    else
        clock = std::make_unique<engine::SystemFrameClock>();
    loop_ = std::make_unique<engine::MainLoop>(std::move(clock));
    // Window events first, so that this frame's presses reach everything after.
    if (window_)
        engine::InstallRenderPhases(*loop_, *window_, *renderer_);
    engine::InstallNetPhases(*loop_);
    engine::InstallAudioPhases(*loop_);
    engine::InstallDevicePhases(*loop_);
    engine::InstallScenePhases(*loop_);
    engine::InstallPhysicsPhases(*loop_);
    if (options_.autoplay || options_.player || script_)
        loop_->AddStep(engine::FramePhase::Input, [this] { DriveInput(); });
    if (script_ && renderer_)
        script_->SetScreenshot(
            [this](const std::string& file) { return renderer_->SaveScreenshot(file); });
    arcade::UIInputRouter::Install(*loop_);
    loop_->AddStep(engine::FramePhase::EndOfFrame, [this] {
        ApplyStartCoins();
        ApplyFill();
    });
    loop_->AddStep(engine::FramePhase::EndOfFrame, [this] { savingNotice_.Step(); });
    if (timeline_)
        loop_->AddStep(engine::FramePhase::EndOfFrame, [this] {
            timeline_->Step(engine::Time::GameTime() - startTime_,
                            options_.player ? &player_ : nullptr);
        });

    // The synthesised clips register first; stand-ins fill only what is missing.
    if (!options_.headless)
        engine::SoundFolder::LoadOrWarn(GameSettings::Current().String("sounds_dir"),
                                        arcade::MusicUtil::ResourceAudioPath);
    arcade::GameAudioClips::RegisterStandIns();
    // The game shows itself through the pages.
    PageScreens::Install();
    GameTemplates::RegisterAll();
    GameScenes::RegisterAll();
    engine::SceneManager::LoadSceneNow(GameScenes::kBoot);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    startFrames_ = loop_->FramesRun();
    startTime_ = engine::Time::GameTime();
    code_ = 0;
    return std::nullopt;
}

bool CoinPusherApp::Frame() {
    if (engine::Application::QuitRequested())
        return false;
    if (script_ && script_->Failed()) {
        std::fprintf(stderr, "coinpusher: %s\n", script_->Failure().c_str());
        code_ = 2;
        return false;
    }
    if (options_.frames > 0 && loop_->FramesRun() - startFrames_ >= options_.frames)
        return false;
    if (options_.seconds > 0.0 && engine::Time::GameTime() - startTime_ >= options_.seconds - 1e-6)
        return false;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = engine::ThreadCpuMs();
    loop_->RunFrame();
    frameCpuMs_.Add(engine::ThreadCpuMs() - cpu0);
    frameMs_.Add(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    for (double ms : engine::PhysicsScene::Main().TakeStepTimes())
        stepMs_.Add(ms);
    if (options_.traceHash > 0 && loop_->FramesRun() % options_.traceHash == 0)
        std::fprintf(
            stderr, "trace frame %lld physics %016llx random %016llx\n",
            static_cast<long long>(loop_->FramesRun()),
            static_cast<unsigned long long>(engine::PhysicsScene::Main().World().StateHash()),
            static_cast<unsigned long long>(engine::Random::Fingerprint()));
    return true;
}

int CoinPusherApp::Finish() {
    // A normal exit keeps what changed since the last save too: a slot's rain counted
    // on the meter, pieces laid on the tray since.
    if (GameSession* mgr = engine::World::Main().FindObjectOfType<GameSession>(); mgr && mgr->Info)
        mgr->Info->Save();
    if (renderer_ && !options_.screenshot.empty()) {
        if (engine::Status shot = renderer_->SaveScreenshot(options_.screenshot); !shot) {
            std::fprintf(stderr, "coinpusher: %s\n", shot.error().message.c_str());
            code_ = 1;
        }
    }
    if (timeline_)
        timeline_->Finish(engine::Time::GameTime() - startTime_,
                          options_.player ? &player_ : nullptr);
    PointerPress::SetSink({});
    SdkStandIns::Shutdown();
    // Closes the audio device.
    engine::Audio::Reset();
    if (options_.clockOffsetHours != 0.0 || playerClock_)
        engine::DateTime::SetNowOverride({});
    return code_;
}

// Leaves window_ and renderer_ both set or both empty. Run relies on this: it tests only window_
// before it dereferences the two.
bool CoinPusherApp::OpenWindow() {
    engine::WindowOptions w;
    w.width = options_.windowWidth;
    w.height = options_.windowHeight;
    auto window = engine::Window::Open(w);
    if (!window) {
        std::fprintf(stderr,
                     "coinpusher: cannot open the game window: %s (run with --headless to play "
                     "without one)\n",
                     window.error().message.c_str());
        return false;
    }
    // Stored before the renderer is made, because the renderer is created on this window. If that
    // fails the window is dropped again.
    window_ = std::move(window).value();
    auto renderer = engine::Renderer::Create(*window_);
    if (!renderer) {
        std::fprintf(stderr, "coinpusher: cannot draw with %s: %s\n",
                     window_->Description().c_str(), renderer.error().message.c_str());
        window_.reset();
        return false;
    }
    renderer_ = std::move(renderer).value();
    engine::Log::Info("drawing with " + window_->Description());
    return true;
}

void CoinPusherApp::SetUpSettings() {
    GameSettings settings = GameSettings::Defaults();
    if (!options_.settingsFile.empty()) {
        std::vector<std::string> problems;
        auto loaded = GameSettings::FromFile(options_.settingsFile, &problems);
        if (!loaded) {
            engine::Log::Warning(loaded.error().message + "; running on the shipped settings");
        } else {
            settings = std::move(loaded).value();
        }
        for (const std::string& p : problems)
            engine::Log::Warning(options_.settingsFile + ": " + p);
    }
    GameSettings::Install(settings);
    if (auto keyed = ServicesBoot::ConfigureFromSettings(); !keyed)
        engine::Log::Warning(keyed.error().message);
    SdkStandIns::Install(GameSettings::Current());
    // The simulated network shows its full-screen ads on the game's ad page.
    if (auto network = VAdStandIns::Install(GameSettings::Current()))
        network->SetPresenter(AdShowPanel::MakePresenter());
}

std::string CoinPusherApp::StatsJson() const {
    const GameSession* mgr = engine::World::Main().FindObjectOfType<GameSession>(true);
    std::unique_ptr<GameSave> stored;
    const GameSave* info = mgr ? mgr->Info.get() : nullptr;
    if (!info) {
        // The game scene never started: report what the store holds.
        stored = std::make_unique<GameSave>();
        info = stored.get();
    }
    engine::JsonWriter w;
    w.BeginObject();
    w.Key("coins").Int(info->CoinAmount);
    w.Key("cash").Float(info->CashAmount);
    w.Key("level").Int(info->Level);
    w.Key("xp").Float(info->Xp);
    w.Key("frames").Int(loop_ ? loop_->FramesRun() : 0);
    w.Key("sim_seconds").Double(engine::Time::GameTime());

    const TraySpawner* spawner = TraySpawner::Instance.Get();
    int onTray = 0;
    if (spawner)
        for (auto* c : spawner->transform()->children())
            onTray += c->gameObject()->activeInHierarchy();
    w.Key("pieces_on_tray").Int(onTray);
    w.Key("coins_dropped").Int(spawner ? spawner->DroppedCount() : 0);
    auto byPool = [&](const char* key, const std::map<std::string, int>& m) {
        w.Key(key).Int(BoardStats::Total(m));
        w.Key((std::string(key) + "_by_pool").c_str()).BeginObject();
        for (const auto& [name, n] : m)
            w.Key(name).Int(n);
        w.EndObject();
    };
    byPool("pieces_won", BoardStats::WonByPool());
    byPool("pieces_lost", BoardStats::LostByPool());
    w.Key("pieces_lost_by_depth").BeginObject();
    for (const auto& [band, n] : BoardStats::LostByBand())
        w.Key(band).Int(n);
    w.EndObject();
    w.Key("pieces_escaped").Int(EscapeZone::Escaped());
    w.Key("spins").Int(arcade::SlotMachine::SpinsStarted());
    // The player's meter over all time, named as it is stored.
    w.Key("meter").BeginObject();
    const MeterCounts& meter = info->Meter().AllTime();
    w.Key("dropped").Int(meter.dropped);
    w.Key("lost").Int(meter.lost);
    w.Key("slot").Int(meter.slot);
    for (int i = 0; i < kMeterSources; ++i)
        w.Key(MeterCounts::Name(static_cast<MeterSource>(i))).Int(meter.gained[size_t(i)]);
    w.EndObject();
    auto percentiles = [&](const char* key, const DurationHistogram& h) {
        w.Key(key).BeginObject();
        w.Key("median").Double(h.Quantile(0.5));
        w.Key("mean").Double(h.Mean());
        w.Key("p99").Double(h.Quantile(0.99));
        w.EndObject();
    };
    percentiles("physics_step_ms", stepMs_);
    percentiles("frame_ms", frameMs_);
    percentiles("frame_cpu_ms", frameCpuMs_);
    // Where the HUD's counters are on screen (pixels, top-left origin), so
    // that a screenshot can be checked against the layout.
    w.Key("hud").BeginObject();
    if (HudPanel* hud = HudPanel::Instance.Get()) {
        auto rect = [&](const char* key, engine::ui::Text* text) {
            if (!text || !text->gameObject()->activeInHierarchy())
                return;
            const engine::ui::Rect r = text->rectTransform()->ScreenRect();
            w.Key(key).BeginArray();
            w.Double(r.x).Double(r.y).Double(r.width).Double(r.height);
            w.EndArray();
        };
        rect("coins", hud->CoinAmountTxt.Get());
        rect("cash", hud->CashText.Get());
    }
    w.EndObject();
    if (renderer_) {
        const engine::RenderStats& r = renderer_->lastStats();
        w.Key("draw_calls").Int(r.drawCalls);
        w.Key("ui_quads").Int(r.uiQuads);
    }
    w.EndObject();
    return w.str();
}
