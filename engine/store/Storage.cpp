#include "engine/store/Storage.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

struct Installed {
    std::unique_ptr<KeyValueStore> prefs;
    std::unique_ptr<DataDirectory> data;
    // The process that made the stand-in folder, which alone removes it (a
    // forked child inherits the state but not the folder); 0 when `data` was
    // installed.
    pid_t standInOwner = 0;
};

// Allocated once and not freed, so code that runs during static destruction can still reach it.
Installed& State() {
    static auto* state = new Installed();
    return *state;
}

std::string StandInDataRoot() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    return (base / ("coinpusher-data-" + std::to_string(::getpid()))).string();
}

// The stand-in folder is this process's own scratch space: it goes when it is
// replaced and when the process exits, so that runs leave nothing in /tmp. An
// installed folder is the player's and is never removed here.
void DropData() {
    auto& s = State();
    if (s.data && s.standInOwner == ::getpid()) {
        std::error_code ec;
        std::filesystem::remove_all(s.data->Root(), ec);
    }
    s.data.reset();
    s.standInOwner = 0;
}

}  // namespace

KeyValueStore& Storage::Prefs() {
    auto& s = State();
    if (!s.prefs)
        s.prefs = KeyValueStore::OpenInMemory();
    return *s.prefs;
}

DataDirectory& Storage::Data() {
    auto& s = State();
    if (!s.data) {
        static const bool removedAtExit = std::atexit(DropData) == 0;
        (void)removedAtExit;
        s.data = std::make_unique<DataDirectory>(StandInDataRoot());
        s.standInOwner = ::getpid();
    }
    return *s.data;
}

void Storage::InstallPrefs(std::unique_ptr<KeyValueStore> store) {
    State().prefs = std::move(store);
}

void Storage::InstallData(std::unique_ptr<DataDirectory> data) {
    DropData();
    State().data = std::move(data);
}

void Storage::Reset() {
    State().prefs = KeyValueStore::OpenInMemory();
    DropData();
}

}  // namespace engine
