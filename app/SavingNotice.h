#pragma once

#include <string>

// Tells the player, once a run, when progress stops reaching the disk (a
// read-only data folder, a full disk): one log line when the store first
// reports it, and a toast over the board once the game has started and the
// preload page has gone, where a toast is seen.
class SavingNotice {
public:
    // Called once per frame.
    void Step();

    // The logged line for a problem in the store's words.
    static std::string Text(const std::string& problem);
    // The same on two lines, to fit a toast, in the player's language: the
    // store's known phrases have rows of their own in the table; any other
    // is shown in the store's words.
    static std::string ToastText(const std::string& problem);

private:
    std::string logged_;
    double boardSince_ = -1.0;
    bool shown_ = false;
};
