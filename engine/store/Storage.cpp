#include "engine/store/Storage.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

struct Installed {
    std::unique_ptr<KeyValueStore> prefs;
    std::unique_ptr<DataDirectory> data;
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

}  // namespace

KeyValueStore& Storage::Prefs() {
    auto& s = State();
    if (!s.prefs)
        s.prefs = KeyValueStore::OpenInMemory();
    return *s.prefs;
}

DataDirectory& Storage::Data() {
    auto& s = State();
    if (!s.data)
        s.data = std::make_unique<DataDirectory>(StandInDataRoot());
    return *s.data;
}

void Storage::InstallPrefs(std::unique_ptr<KeyValueStore> store) {
    State().prefs = std::move(store);
}

void Storage::InstallData(std::unique_ptr<DataDirectory> data) {
    State().data = std::move(data);
}

void Storage::Reset() {
    State().prefs = KeyValueStore::OpenInMemory();
    State().data.reset();
}

}  // namespace engine
