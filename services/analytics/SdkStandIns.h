#pragma once

#include <string>

class GameSettings;

// Installs the local SDK stand-ins (engine/sdk) configured from the settings,
// with their event log in the data directory ("analytics.sqlite"). Call once
// at start-up after the store, the data directory and the settings are
// installed, before the services components start; call Shutdown before the
// process exits so that the last frame's events reach the database.
class SdkStandIns {
public:
    static constexpr const char* DATABASE_FILE = "analytics.sqlite";

    static void Install(const GameSettings& settings);
    // Writes queued events and drops the SDKs.
    static void Shutdown();
};
