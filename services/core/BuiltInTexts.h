#pragma once

#include <optional>
#include <string_view>

// The text resources built into the game: "adConfig" (the ad configuration
// used until one has been downloaded) and "Event" (the event-token table),
// both enciphered like the remote files. They are enciphered at build time
// from the plain sources in data/remote/.
class BuiltInTexts {
public:
    // The resource's text; nullopt for a name that has no resource.
    static std::optional<std::string_view> Text(std::string_view name);
};
