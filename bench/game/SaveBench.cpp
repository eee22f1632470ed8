#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/PoolMgr.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSave.h"

namespace {

const char* kTypes[] = {"Vo_Coin", "Vo_FeatureCash", "Vo_Coin4Coner", "Vo_FeatureCoinBag",
                        "Vo_Item"};

// Values depend only on i, so each run sees the same board. Piece 22, for example, has type
// Vo_Coin4Coner (22 % 5 = 2), index 1 (22 % 7), and flags true (a multiple of 11) and false (not
// one of 3).
std::vector<CoinInfo> Board(int pieces) {
    std::vector<CoinInfo> out;
    for (int i = 0; i < pieces; ++i) {
        const float f = static_cast<float>(i);
        out.push_back(CoinInfo{kTypes[i % 5], i % 7, -14.f + f * 0.013f, 0.08f + f * 0.0007f,
                               -6.2f + f * 0.021f, f * 1.7f, f * 3.1f, f * 0.3f, 1.f, i % 11 == 0,
                               i % 3 == 0});
    }
    return out;
}

// Gives a benchmark an empty preferences database in the temp directory and installs it as the
// global Storage for as long as the object lives.
struct StoreOnDisk {
    std::filesystem::path dir;
    StoreOnDisk() {
        dir = std::filesystem::temp_directory_path() / "coinpusher-bench-save";
        // Drops whatever an interrupted run left, so the database starts empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Storage::InstallPrefs(
            std::move(engine::KeyValueStore::Open((dir / "prefs.sqlite").string()).value()));
    }
    ~StoreOnDisk() {
        // The store goes before its directory, so the database file is no longer in use by Storage
        // when it is deleted.
        engine::Storage::Reset();
        std::filesystem::remove_all(dir);
    }
};

// A spawner holding `pieces` pieces laid out as a played board.
std::vector<engine::Transform*> BoardOfPieces(int pieces) {
    engine::World::Main().Reset();
    arcade::PoolMgr::Reset();
    TraySpawner* spawner = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
    std::vector<engine::Transform*> out;
    for (const CoinInfo& c : Board(pieces)) {
        engine::GameObject* go = engine::GameObject::Create("piece", spawner->transform());
        go->AddComponent<TrayPiece>();
        go->transform()->SetPosition({c.PosX, c.PosY, c.PosZ});
        go->transform()->SetEulerAngles({c.RotationX, c.RotationY, c.RotationZ});
        out.push_back(go->transform());
    }
    return out;
}

// A save as play makes them: the snapshot of every piece on the tray, with a
// tenth of the pieces moved since the last save (the rest sleep), so the
// record's length changes every time.
void BM_SaveToStore(benchmark::State& state) {
    StoreOnDisk disk;
    auto pieces = BoardOfPieces(static_cast<int>(state.range(0)));
    GameSave info;
    size_t next = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < pieces.size() / 10; ++i) {
            engine::Transform* t = pieces[next++ % pieces.size()];
            t->SetPosition(t->position() + glm::vec3(0.f, 0.f, 0.0137f));
        }
        info.Save();
    }
    state.SetLabel(std::to_string(info.ToJson().size()) + " bytes");
    engine::World::Main().Reset();
    arcade::PoolMgr::Reset();
}
BENCHMARK(BM_SaveToStore)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same saves with the player's meter full: 60 days with every source
// counted, and a coin credited before each save (as play does), so the cost
// of writing the meter with the record shows beside BM_SaveToStore.
void BM_SaveWithAFullMeter(benchmark::State& state) {
    StoreOnDisk disk;
    auto pieces = BoardOfPieces(static_cast<int>(state.range(0)));
    GameSave info;
    const engine::DateTime start = engine::DateTime::FromLocal(2026, 10, 1, 12);
    int day = 0;
    engine::DateTime::SetNowOverride([&] { return start.AddDays(day); });
    for (day = 0; day < PlayerMeter::kDaysKept; ++day) {
        info.Meter().Dropped(900 + day);
        info.Meter().Lost(300 + day);
        info.Meter().SlotDropped(40 + day);
        for (int s = 0; s < kMeterSources; ++s)
            info.Meter().Gained(static_cast<MeterSource>(s), 100 * s + day);
    }
    --day;
    size_t next = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < pieces.size() / 10; ++i) {
            engine::Transform* t = pieces[next++ % pieces.size()];
            t->SetPosition(t->position() + glm::vec3(0.f, 0.f, 0.0137f));
        }
        info.Meter().Gained(MeterSource::Front, 1);
        info.Save();
    }
    state.SetLabel(std::to_string(engine::Storage::Prefs().GetString(PlayerMeter::kKey).size()) +
                   " meter bytes");
    engine::DateTime::SetNowOverride(nullptr);
    engine::World::Main().Reset();
    arcade::PoolMgr::Reset();
}
BENCHMARK(BM_SaveWithAFullMeter)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SerialiseOnly(benchmark::State& state) {
    GameSave info;
    info.CoinInfos = Board(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(info.ToJson().size());
}
BENCHMARK(BM_SerialiseOnly)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same document built as a DOM and dumped: the yardstick.
void BM_NlohmannDomDump(benchmark::State& state) {
    GameSave info;
    info.CoinInfos = Board(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json doc;
        doc["GuideIndex"] = info.GuideIndex;
        doc["IsOutOfCoinTip"] = info.IsOutOfCoinTip;
        doc["Level"] = info.Level;
        doc["Xp"] = info.Xp;
        doc["DropAmount"] = info.DropAmount;
        doc["Timer"] = info.Timer;
        doc["CoinAmount"] = info.CoinAmount;
        doc["CashAmount"] = info.CashAmount;
        doc["PropProgress"] = info.PropProgress;
        doc["HammerCount"] = info.HammerCount;
        doc["BombCount"] = info.BombCount;
        doc["ShakeCount"] = info.ShakeCount;
        doc["FlipCardCount"] = info.FlipCardCount;
        doc["ScratchCardCount"] = info.ScratchCardCount;
        doc["SpinWheelCount"] = info.SpinWheelCount;
        doc["QuestIndex"] = info.QuestIndex;
        doc["QuestTarget"] = info.QuestTarget;
        doc["QuestProgress"] = info.QuestProgress;
        doc["QuestTime"] = info.QuestTime.ToRoundTripString();
        doc["OnlineTime"] = info.OnlineTime.ToRoundTripString();
        doc["CollectTime"] = info.CollectTime.ToRoundTripString();
        doc["QuestInfos"] = nlohmann::json::array();
        nlohmann::json coins = nlohmann::json::array();
        for (const CoinInfo& c : *info.CoinInfos) {
            coins.push_back({{"Type", c.Type},
                             {"Index", c.Index},
                             {"PosX", c.PosX},
                             {"PosY", c.PosY},
                             {"PosZ", c.PosZ},
                             {"RotationX", c.RotationX},
                             {"RotationY", c.RotationY},
                             {"RotationZ", c.RotationZ},
                             {"Scale", c.Scale},
                             {"isCoinRo", c.isCoinRo},
                             {"isFriction", c.isFriction}});
        }
        doc["CoinInfos"] = std::move(coins);
        benchmark::DoNotOptimize(doc.dump().size());
    }
}
BENCHMARK(BM_NlohmannDomDump)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
