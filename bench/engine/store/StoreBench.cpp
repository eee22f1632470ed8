// Figures behind saving the game: the save record is serialised and written to
// the store on every economy change, several times a second while coins are
// won. Targets: serialise + store of a 500-piece record at most ~150 us
// median, and the writer at least 8x faster than an nlohmann-json DOM + dump.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/JsonWriter.h"
#include "engine/store/KeyValueStore.h"

namespace {

// One entry of CoinInfos. MakeRecord fills it by position in a braced list, so a field moved here
// must move there too.
struct Piece {
    std::string type;
    int index;
    float posX, posY, posZ, rotX, rotY, rotZ, scale;
    bool isCoinRo, isFriction;
};

struct Quest {
    int level;
    std::vector<int> count;
    std::vector<bool> isCollect, isDrop;
    bool isFree;
};

// The defaults stand for a game in progress; MakeRecord adds the lists and two of the times.
// onlineTime is left for the benchmarks, which stamp it before each serialisation.
struct Record {
    int guideIndex = 3, level = 12, dropAmount = 0, timer = 30, coinAmount = 187;
    bool isOutOfCoinTip = false;
    float xp = 41.5f, cashAmount = 12.37f;
    int propProgress = 7, hammer = 1, bomb = 2, shake = 1, flip = 3, scratch = 0, spin = 1;
    int questIndex = 2, questTarget = 40, questProgress = 17;
    engine::DateTime questTime, onlineTime, collectTime;
    std::vector<Quest> quests;
    std::vector<Piece> pieces;
};

// Builds the same record in each run: the generator has a fixed seed, and the rest follows from
// the index.
Record MakeRecord(int pieces) {
    Record r;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-3.f, 3.f);
    std::uniform_real_distribution<float> rot(0.f, 360.f);
    const char* types[] = {"Vo_Coin", "Vo_Coin", "Vo_Coin", "Vo_FeatureCash", "Vo_Item"};
    for (int i = 0; i < pieces; ++i) {
        // A braced list is evaluated left to right, so the random draws fall to the fields in a
        // fixed order. Piece 8 gets type "Vo_FeatureCash", index 1 and both flags true. Heights
        // are scaled down to within 0.3 of zero.
        r.pieces.push_back({types[i % 5], i % 7, pos(rng), pos(rng) * 0.1f, pos(rng), rot(rng),
                            rot(rng), rot(rng), 1.f, i % 4 == 0, i % 3 != 0});
    }
    for (int q = 0; q < 10; ++q) {
        // Quest 2, for example, has level 3, counts 2, 4, 6, collect flags true, false, true, and
        // is not free.
        r.quests.push_back(
            {q + 1, {q, 2 * q, 3 * q}, {true, false, q % 2 == 0}, {false, true, false}, q == 0});
    }
    r.questTime = engine::DateTime::MinValue();
    r.collectTime = engine::DateTime::FromLocal(2024, 5, 6, 7, 23, 9);
    return r;
}

// Streams the record straight into the writer's text, with no tree in between. Keys and their
// order must match DumpWithNlohmann, or the two benchmarks no longer serialise the same content.
// Each Begin needs its End, and inside an object a Key comes before its value.
void WriteRecord(engine::JsonWriter& w, const Record& r) {
    w.BeginObject();
    w.Key("GuideIndex").Int(r.guideIndex);
    w.Key("IsOutOfCoinTip").Bool(r.isOutOfCoinTip);
    w.Key("Level").Int(r.level);
    w.Key("Xp").Float(r.xp);
    w.Key("DropAmount").Int(r.dropAmount);
    w.Key("Timer").Int(r.timer);
    w.Key("CoinAmount").Int(r.coinAmount);
    w.Key("CashAmount").Float(r.cashAmount);
    w.Key("PropProgress").Int(r.propProgress);
    w.Key("HammerCount").Int(r.hammer);
    w.Key("BombCount").Int(r.bomb);
    w.Key("ShakeCount").Int(r.shake);
    w.Key("FlipCardCount").Int(r.flip);
    w.Key("ScratchCardCount").Int(r.scratch);
    w.Key("SpinWheelCount").Int(r.spin);
    w.Key("QuestIndex").Int(r.questIndex);
    w.Key("QuestTarget").Int(r.questTarget);
    w.Key("QuestProgress").Int(r.questProgress);
    w.Key("QuestTime").String(r.questTime.ToRoundTripString());
    w.Key("OnlineTime").String(r.onlineTime.ToRoundTripString());
    w.Key("CollectTime").String(r.collectTime.ToRoundTripString());
    w.Key("QuestInfos").BeginArray();
    for (const Quest& q : r.quests) {
        w.BeginObject().Key("Level").Int(q.level).Key("Count").BeginArray();
        for (int c : q.count)
            w.Int(c);
        w.EndArray().Key("IsCollect").BeginArray();
        for (bool b : q.isCollect)
            w.Bool(b);
        w.EndArray().Key("IsDrop").BeginArray();
        for (bool b : q.isDrop)
            w.Bool(b);
        w.EndArray().Key("IsFree").Bool(q.isFree).EndObject();
    }
    w.EndArray();
    // The bulk of the text: 11 values per piece, so 5500 for 500 pieces, seven of each 11 being
    // floats.
    w.Key("CoinInfos").BeginArray();
    for (const Piece& p : r.pieces) {
        w.BeginObject();
        w.Key("Type").String(p.type);
        w.Key("Index").Int(p.index);
        w.Key("PosX").Float(p.posX);
        w.Key("PosY").Float(p.posY);
        w.Key("PosZ").Float(p.posZ);
        w.Key("RotationX").Float(p.rotX);
        w.Key("RotationY").Float(p.rotY);
        w.Key("RotationZ").Float(p.rotZ);
        w.Key("Scale").Float(p.scale);
        w.Key("isCoinRo").Bool(p.isCoinRo);
        w.Key("isFriction").Bool(p.isFriction);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// The baseline: copies the record into a DOM, then dumps it. ordered_json keeps keys in insertion
// order, where plain json would sort them. Floats are held as doubles, so 12.37f comes out with
// the long digits of its nearest float (12.36999988...), which can make this text longer than the
// writer's.
std::string DumpWithNlohmann(const Record& r) {
    nlohmann::ordered_json j;
    j["GuideIndex"] = r.guideIndex;
    j["IsOutOfCoinTip"] = r.isOutOfCoinTip;
    j["Level"] = r.level;
    j["Xp"] = r.xp;
    j["DropAmount"] = r.dropAmount;
    j["Timer"] = r.timer;
    j["CoinAmount"] = r.coinAmount;
    j["CashAmount"] = r.cashAmount;
    j["PropProgress"] = r.propProgress;
    j["HammerCount"] = r.hammer;
    j["BombCount"] = r.bomb;
    j["ShakeCount"] = r.shake;
    j["FlipCardCount"] = r.flip;
    j["ScratchCardCount"] = r.scratch;
    j["SpinWheelCount"] = r.spin;
    j["QuestIndex"] = r.questIndex;
    j["QuestTarget"] = r.questTarget;
    j["QuestProgress"] = r.questProgress;
    j["QuestTime"] = r.questTime.ToRoundTripString();
    j["OnlineTime"] = r.onlineTime.ToRoundTripString();
    j["CollectTime"] = r.collectTime.ToRoundTripString();
    // Declared as an array from the start so that an empty list dumps as []; a default value would
    // dump as null.
    nlohmann::ordered_json quests = nlohmann::ordered_json::array();
    for (const Quest& q : r.quests) {
        nlohmann::ordered_json e;
        e["Level"] = q.level;
        e["Count"] = q.count;
        e["IsCollect"] = q.isCollect;
        e["IsDrop"] = q.isDrop;
        e["IsFree"] = q.isFree;
        // Moved, as are the finished lists below, so that the tree is not copied again.
        quests.push_back(std::move(e));
    }
    j["QuestInfos"] = std::move(quests);
    nlohmann::ordered_json coins = nlohmann::ordered_json::array();
    for (const Piece& p : r.pieces) {
        nlohmann::ordered_json e;
        e["Type"] = p.type;
        e["Index"] = p.index;
        e["PosX"] = p.posX;
        e["PosY"] = p.posY;
        e["PosZ"] = p.posZ;
        e["RotationX"] = p.rotX;
        e["RotationY"] = p.rotY;
        e["RotationZ"] = p.rotZ;
        e["Scale"] = p.scale;
        e["isCoinRo"] = p.isCoinRo;
        e["isFriction"] = p.isFriction;
        coins.push_back(std::move(e));
    }
    j["CoinInfos"] = std::move(coins);
    return j.dump();
}

// Per-iteration times, so that the median of single saves is reported next to
// the mean (which carries the WAL checkpoints spread over many saves).
class IterationTimes {
public:
    // Start and Stop go in pairs, and Stop records the span since the latest Start. A save that
    // fails leaves the loop before Stop, so it adds no sample.
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop() {
        times_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_)
                .count());
    }
    // Call once after the loop; it sorts the samples in place. The median is the upper middle one,
    // the third of four. With 1000 samples p99 is element 990, and for fewer than 101 it is the
    // largest. A run without samples sets no counters.
    void Report(benchmark::State& state) {
        if (times_.empty())
            return;
        std::sort(times_.begin(), times_.end());
        state.counters["median_us"] = times_[times_.size() / 2];
        state.counters["p99_us"] = times_[times_.size() * 99 / 100];
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::vector<double> times_;
};

// A file-backed store in a fresh folder under $TMPDIR (default /tmp).
class TempStore {
public:
    TempStore() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr ? tmp : "/tmp") + "/kvbench-XXXXXX";
        // mkdtemp writes the unique name over the six X's in tmpl's own buffer, so on success tmpl
        // holds the folder's real path.
        dir_ = mkdtemp(tmpl.data()) != nullptr ? tmpl : "";
        auto opened = engine::KeyValueStore::Open(dir_ + "/prefs.db");
        // A failed open leaves store_ null, so callers must test get() before using it.
        if (opened)
            store_ = std::move(opened).value();
    }
    ~TempStore() {
        // Closes the database before its folder is deleted, so that no file in it is still open.
        store_.reset();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    // Lends the pointer; it is valid as long as this TempStore lives.
    engine::KeyValueStore* get() const { return store_.get(); }

private:
    std::string dir_;
    std::unique_ptr<engine::KeyValueStore> store_;
};

// Moves every n-th piece by one float step, as the pusher and falling coins
// do between two saves; 1 moves them all, 0 none.
void MovePieces(Record& r, int every, int round) {
    // Must come before the remainder below, which would divide by zero.
    if (every == 0)
        return;
    // Even rounds step down and odd rounds step up, so with every = 1 the values swing back and
    // forth instead of drifting away.
    const float dir = (round & 1) != 0 ? 1e9f : -1e9f;
    // The starting piece shifts with the round: with every = 10, round 13 moves pieces 3, 13, 23
    // and so on, 50 out of 500.
    for (size_t i = size_t(round % every); i < r.pieces.size(); i += size_t(every)) {
        Piece& p = r.pieces[i];
        for (float* v : {&p.posX, &p.posY, &p.posZ, &p.rotX, &p.rotY, &p.rotZ}) {
            *v = std::nextafter(*v, dir);
        }
    }
}

// range(0): pieces; range(1): every how many-th piece moves between saves.
void BM_JsonWriterSaveRecord(benchmark::State& state) {
    Record r = MakeRecord(int(state.range(0)));
    engine::JsonWriter w;
    int round = 0;
    for (auto _ : state) {
        // Counted in the time, here and in the nlohmann benchmark, so both carry the same extra
        // work when their arguments match.
        MovePieces(r, int(state.range(1)), round++);
        r.onlineTime = engine::DateTime::Now();
        // The writer is reused across iterations and must be emptied, or the next record would be
        // appended to the last.
        w.Clear();
        WriteRecord(w, r);
        benchmark::DoNotOptimize(w.str().data());
    }
    state.counters["bytes"] = double(w.str().size());
    // Uses the last text's size for all iterations. Sizes can differ a little between rounds as
    // digits change, so the throughput is a close estimate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.str().size()));
}
BENCHMARK(BM_JsonWriterSaveRecord)
    ->Args({500, 0})
    ->Args({500, 10})
    ->Args({500, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_NlohmannDomSaveRecord(benchmark::State& state) {
    Record r = MakeRecord(int(state.range(0)));
    size_t bytes = 0;
    int round = 0;
    for (auto _ : state) {
        MovePieces(r, int(state.range(1)), round++);
        r.onlineTime = engine::DateTime::Now();
        std::string text = DumpWithNlohmann(r);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
// Compare with the {500, 1} row of BM_JsonWriterSaveRecord, where all pieces move as well.
BENCHMARK(BM_NlohmannDomSaveRecord)->Args({500, 1})->Unit(benchmark::kMicrosecond);

void BM_StoreUpsert60KB(benchmark::State& state) {
    TempStore store;
    if (store.get() == nullptr) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    std::string value(60 * 1024, 'c');
    size_t n = 0;
    IterationTimes times;
    for (auto _ : state) {
        // Flips one byte per pass, 'c' to 'b', at a position that moves on and wraps after 61440
        // writes. With range(0) set, the length also alternates between 61441 and 61440, so the
        // position stays inside the string.
        value[n++ % (60 * 1024)] ^= 1;  // a different value each time
        // range(0) 1: the length changes too, so SQLite cannot overwrite the
        // overflow pages in place.
        if (state.range(0) != 0)
            value.resize(60 * 1024 + n % 2);
        // The samples cover SetString alone, while the library's own time also includes the edit
        // of the value.
        times.Start();
        // The key stays the same, so after the first write each save replaces the existing value.
        if (!store.get()->SetString("Game_Key_Info", value).ok()) {
            state.SkipWithError("upsert failed");
            break;
        }
        times.Stop();
    }
    times.Report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(value.size()));
}
// Each repetition calls the function anew and so starts with a fresh store in its own folder.
BENCHMARK(BM_StoreUpsert60KB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The whole Save: serialise the record and write it to a WAL store.
void BM_SaveRecordSerialiseAndStore(benchmark::State& state) {
    TempStore store;
    if (store.get() == nullptr) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    Record r = MakeRecord(int(state.range(0)));
    engine::JsonWriter w;
    int round = 0;
    IterationTimes times;
    for (auto _ : state) {
        // Moving the pieces is the game's work, not the save's, so it is kept out of the library's
        // time. The samples leave it out as well, since times.Start comes after it.
        state.PauseTiming();
        MovePieces(r, int(state.range(1)), round++);
        state.ResumeTiming();
        times.Start();
        // Part of the save, so it is timed. It also changes the text between saves in the {500, 0}
        // case, where no piece moves.
        r.onlineTime = engine::DateTime::Now();
        w.Clear();
        WriteRecord(w, r);
        if (!store.get()->SetString("Game_Key_Info", w.str()).ok()) {
            state.SkipWithError("upsert failed");
            break;
        }
        times.Stop();
    }
    // The median is the figure to hold against the target above; the library's mean also carries
    // the checkpoints and the cost of pausing the timer.
    times.Report(state);
    state.counters["bytes"] = double(w.str().size());
}
BENCHMARK(BM_SaveRecordSerialiseAndStore)
    ->Args({500, 0})
    ->Args({500, 10})
    ->Args({500, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

}  // namespace
