// Settings files given with --settings: any text is either refused or gives
// settings in which every shipped key keeps its type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "services/core/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so logging is off before the first parse and
    // stays off for later inputs.
    static const bool quiet = (engine::Log::SetEnabled(false), true);
    static_cast<void>(quiet);
    static const GameSettings defaults = GameSettings::Defaults();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    auto settings = GameSettings::FromText(text, &problems);
    if (!settings.ok())
        return 0;
    const auto& raw = settings.value().Raw();
    for (auto it = defaults.Raw().begin(); it != defaults.Raw().end(); ++it) {
        auto got = raw.find(it.key());
        if (got == raw.end())
            std::abort();
        // Number kinds are interchangeable: a default of 5 may come back as 5.5, but a number that
        // became a string aborts.
        const bool sameKind = (got->is_number() && it->is_number()) || got->type() == it->type();
        if (!sameKind)
            std::abort();
    }
    // The loop found each default key, so equal sizes prove that the text added no key of its own.
    if (raw.size() != defaults.Raw().size())
        std::abort();
    if (!settings.value().String("config_base_url").ends_with("/"))
        std::abort();
    return 0;
}
