// Opening the key-value store over damaged files, and salvaging from them.
// The input is split into the database file, its write-ahead log and its
// rollback journal (byte 0: which exist; bytes 1-4 and 5-8: the lengths of
// the first two, little-endian; the rest is the journal). Whatever they
// hold: a snapshot of them changes nothing on disk; opening gives a working
// store; a set that is moved aside keeps every byte it had; a salvaged save
// record or meter is one that reads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreSnapshot.h"
#include "game/state/GameSave.h"
#include "game/state/PlayerMeter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kParts[] = {"", "-wal", "-journal"};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz_store_open: %s\n", why.c_str());
    std::abort();
}

uint32_t Le32(const std::uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path folder = [] {
        engine::Log::SetEnabled(false);
        const fs::path shm =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return shm / ("coin-fuzz-store-" + std::to_string(::getpid()));
    }();
    if (size < 9)
        return 0;
    const std::uint8_t present = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 9), size - 9);
    std::string_view parts[3];
    for (int i = 0; i < 2; ++i) {
        const size_t n = std::min<size_t>(Le32(data + 1 + 4 * i), rest.size());
        parts[i] = rest.substr(0, n);
        rest.remove_prefix(n);
    }
    parts[2] = rest;

    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "prefs.sqlite").string();
    std::string original[3];
    bool existed[3] = {};
    for (int i = 0; i < 3; ++i) {
        existed[i] = (present >> i) & 1;
        if (existed[i]) {
            original[i] = std::string(parts[i]);
            WriteFile(path + kParts[i], original[i]);
        }
    }

    // Reading a copy never touches the files themselves.
    if (auto snap = engine::StoreSnapshot::Take(path); snap.ok()) {
        static_cast<void>(snap.value()->ReadRows(nullptr));
        const std::vector<std::string> keys = {"Game_Key_Info", PlayerMeter::kKey, "missing"};
        static_cast<void>(snap.value()->ReadRows(&keys));
    }
    for (int i = 0; i < 3; ++i)
        if (fs::exists(path + kParts[i]) != existed[i] ||
            (existed[i] && ReadFile(path + kParts[i]) != original[i]))
            std::abort();

    engine::StoreOpenOptions options;
    options.salvage.push_back({"Game_Key_Info", &GameSave::Readable});
    options.salvage.push_back({PlayerMeter::kKey, &PlayerMeter::Readable});
    {
        auto opened = engine::KeyValueStore::Open(path, options);
        if (!opened.ok())
            Fail("open: " + opened.error().message);
        engine::KeyValueStore& store = *opened.value();
        if (!store.SavingProblem().empty())
            Fail("saving problem: " + store.SavingProblem());

        // A set moved aside is there byte for byte (its main name, whether or
        // not the database file itself was there).
        std::string aside;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().string();
            if (name.find(".damaged-") == std::string::npos &&
                name.find(".foreign-") == std::string::npos)
                continue;
            for (const char* companion : {"-wal", "-journal", "-shm"})
                if (name.ends_with(companion))
                    name.resize(name.size() - std::string_view(companion).size());
            if (!aside.empty() && aside != name)
                std::abort();
            aside = name;
        }
        if (aside.empty() != store.RecoveryNote().empty())
            Fail("moved aside: '" + aside + "', note: " + store.RecoveryNote());
        // (SQLite's reading of a log-mode database may leave an empty log.)
        if (!aside.empty())
            for (int i = 0; i < 3; ++i)
                if ((existed[i] && ReadFile(aside + kParts[i]) != original[i]) ||
                    (!existed[i] && !ReadFile(aside + kParts[i]).empty()) ||
                    (existed[i] && !fs::exists(aside + kParts[i])))
                    Fail(std::string("moved aside changed: '") + kParts[i] + "', there " +
                         std::to_string(fs::exists(aside + kParts[i])) + " of " +
                         std::to_string(ReadFile(aside + kParts[i]).size()) + " bytes for " +
                         std::to_string(original[i].size()) + "; note: " + store.RecoveryNote());
        if (!aside.empty()) {
            if (store.HasKey("Game_Key_Info") &&
                !GameSave::Readable(store.GetString("Game_Key_Info")))
                std::abort();
            if (store.HasKey(PlayerMeter::kKey) &&
                !PlayerMeter::Readable(store.GetString(PlayerMeter::kKey)))
                std::abort();
        }

        // The store works.
        static_cast<void>(store.KeysWithPrefix(""));
        if (auto set = store.SetString("fuzz.key", "value"); !set.ok())
            Fail("set: " + set.error().message + " (note: " + store.RecoveryNote() + ")");
        if (store.GetString("fuzz.key") != "value")
            Fail("get after set");
        if (!store.SetStringDeferred("fuzz.later", "later").ok())
            Fail("deferred set");
        if (auto flushed = store.Flush(); !flushed.ok())
            Fail("flush: " + flushed.error().message);
    }
    return 0;
}
