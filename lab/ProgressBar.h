#pragma once

#include <cstdio>
#include <string>

#include "lab/PlayRunner.h"

// The play command's progress on the terminal: one line redrawn in place
// when the stream is a terminal, else a plain line when a game ends or every
// kQuietSeconds.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    void Show(const PlayRunner::Progress& p);
    // Ends the redrawn line.
    void Finish();

    // "[#####---------------]  12/64 runs  1 failed  about 1m 05s left".
    static std::string Line(const PlayRunner::Progress& p);
    // Wall seconds until every game has ended, as far as the ended ones tell.
    static double SecondsLeft(const PlayRunner::Progress& p);
    static constexpr int kWidth = 20;
    static constexpr double kQuietSeconds = 10.0;

private:
    std::FILE* out_;
    bool terminal_;
    int shownDone_ = -1;
    double shownAt_ = 0.0;
    size_t shownLength_ = 0;
};
