#pragma once

#include <string>

// Tells the player, once a run, when progress stops reaching the disk (a
// read-only data folder, a full disk): one log line when the store first
// reports it, and a toast over the board once the main HUD is on screen,
// where a toast is seen.
class SavingNotice {
public:
    // Called once per frame.
    void Step();

    // The text shown for a problem in the store's words.
    static std::string Text(const std::string& problem);

private:
    std::string logged_;
    bool shown_ = false;
};
