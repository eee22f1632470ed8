#pragma once

#include <string>

#include "engine/sdk/EventParams.h"

// The one way the game reports what happens. Track sends an event to the
// attribution SDK when the event-token table has a token for its name, and to
// the event-analytics SDK once that has started (AnalyticsReady); events
// tracked before then are not kept. Tracking never fails towards the caller.
// Main thread only.
class Analytics {
public:
    // Set once the event-analytics SDK has started.
    static inline bool AnalyticsReady = false;

    // `parameters` may be null.
    static void Track(const std::string& eventName, const engine::EventParams* parameters);
    static void Track(const std::string& eventName, const engine::EventParams& parameters) {
        Track(eventName, &parameters);
    }
    static void Track(const std::string& eventName) { Track(eventName, nullptr); }

    // Attribution forwarding: only names with a token; values as text. A null
    // value stops the copy (error log); the event goes with what was copied.
    static void SendAdjustEven(const std::string& evenName, const engine::EventParams* data);
    // Event-analytics forwarding, only when AnalyticsReady. Integers and
    // doubles keep their type, everything else goes as its text; a null
    // value sends the event without parameters (error log).
    static void LogEvent(const std::string& logEvent, const engine::EventParams* parameters);

    // The base parameters most events carry, built anew at each call.
    static engine::EventParams GetEventBaseData();

    static void GameStart(const std::string& gameType, const std::string& levelId, bool isReplay);
    // Called on every level-up with ("level", the level just completed, 1).
    // Ends the player's new-player status whatever the result.
    static void GameEnd(const std::string& gameType, const std::string& levelId, int result);
    static void GameEnd(const std::string& gameType, int levelId, int result) {
        GameEnd(gameType, std::to_string(levelId), result);
    }
    // Quest-piece milestones, each name sent once per installation; the
    // "fix_puzzle_start_" marks are the game's record of the puzzle stage.
    static void PuzzleFix(int itemID, int start);

    // `number` in decimal, left-padded with '0' to 5 characters.
    static std::string Pad5(int number);
};
