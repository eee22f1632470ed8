#include <stdlib.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Scheduler.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalEventAnalytics.h"
#include "engine/sdk/SdkEventLog.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Storage.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/EventTokenTable.h"
#include "services/core/Blowfish.h"
#include "services/core/GameSettings.h"

namespace {

// A data directory with an event log on disk, both SDK stand-ins started,
// analytics ready, and a token for "GameEnd" so that Track reaches both.
class Setup {
public:
    Setup() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "coin-bench-ana-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        engine::Storage::InstallData(std::make_unique<engine::DataDirectory>(root_));
        auto settings =
            GameSettings::FromText(R"({"config_base_url": "http://127.0.0.1:9/"})", nullptr);
        GameSettings::Install(std::move(settings.value()));
        (void)Blowfish::Init(GameSettings::Current().String("cipher_pass_phrase"));
        std::shared_ptr<engine::SdkEventLog> log =
            engine::SdkEventLog::Open(engine::Storage::Data().PathOf("analytics.sqlite"));
        engine::Sdks::InstallEventLog(log);
        engine::Sdks::InstallEventAnalytics(std::make_unique<engine::LocalEventAnalytics>(
            log, engine::LocalEventAnalytics::Config{}));
        engine::Sdks::InstallAttribution(
            std::make_unique<engine::LocalAttribution>(log, engine::LocalAttribution::Config{}));
        engine::AttributionConfig config;
        config.appToken = "bench";
        engine::Sdks::Attribution().Start(std::move(config));
        (void)EventTokenTable::Instance()->ReadTextToDic(
            Blowfish::Encrypt(R"([{"name":"GameEnd","token":"gend01"}])").value());
        Analytics::AnalyticsReady = true;
    }
    ~Setup() {
        engine::Sdks::Reset();
        engine::Scheduler::Main().Clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};

engine::EventParams GameEndData() {
    engine::EventParams data = Analytics::GetEventBaseData();
    data.Set("gameType", "level");
    data.Set("levelId", "5");
    data.Set("result", 1);
    return data;
}

// One Track with the full base set, its rows written in a transaction of its
// own: the cost when every frame tracks one event.
void BM_TrackFullBaseFlushedEachTime(benchmark::State& state) {
    Setup setup;
    const engine::EventParams data = GameEndData();
    for (auto _ : state) {
        Analytics::Track("GameEnd", data);
        (void)engine::Sdks::EventLog().Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackFullBaseFlushedEachTime);

// The same with 16 events per frame sharing one transaction.
void BM_TrackFullBaseBatched16(benchmark::State& state) {
    Setup setup;
    const engine::EventParams data = GameEndData();
    int n = 0;
    for (auto _ : state) {
        Analytics::Track("GameEnd", data);
        if (++n % 16 == 0)
            (void)engine::Sdks::EventLog().Flush();
    }
    (void)engine::Sdks::EventLog().Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackFullBaseBatched16);

// Building the base set itself (player record, store reads, time texts).
void BM_GetEventBaseData(benchmark::State& state) {
    Setup setup;
    for (auto _ : state)
        benchmark::DoNotOptimize(Analytics::GetEventBaseData());
}
BENCHMARK(BM_GetEventBaseData);

// What a game call such as GameEnd pays: base set, Track, write.
void BM_BaseDataAndTrackFlushed(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        Analytics::Track("GameEnd", GameEndData());
        (void)engine::Sdks::EventLog().Flush();
    }
}
BENCHMARK(BM_BaseDataAndTrackFlushed);

}  // namespace
