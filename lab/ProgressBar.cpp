/*
 * Formats the runner's progress as one line of text and decides when to print it. Show redraws
 * that line in place on a terminal and prints sparse separate lines elsewhere, remembering what it
 * last showed; Finish closes the redrawn line.
 */
#include "lab/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Duration(double seconds) {
    // Rounded before it is split, so 59.6 seconds reads "1m 00s" and not "60s".
    const long s = std::lround(seconds);
    char buf[48];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ldh %02ldm", s / 3600, (s / 60) % 60);
    else if (s >= 60)
        std::snprintf(buf, sizeof buf, "%ldm %02lds", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lds", s);
    return buf;
}

}  // namespace

double ProgressBar::SecondsLeft(const PlayRunner::Progress& p) {
    // The games left share the jobs, each taking as long as the ended ones
    // did; the running ones are that far along already.
    const int left = p.total - p.done;
    // No more jobs than games left can be busy, and at least 1 avoids dividing by zero. With 52
    // left, 8 jobs, a mean of 10 and 4 seconds already run, 10 * 52 / 8 - 4 gives 61.
    const int jobs = std::max(1, std::min(p.jobs, left));
    return std::max(0.0, p.gameSeconds * left / jobs - p.runningSeconds);
}

std::string ProgressBar::Line(const PlayRunner::Progress& p) {
    // Rounds down, so the bar fills only when all games are done: 12 of 64 gives 3 marks.
    const int filled = p.total > 0 ? p.done * kWidth / p.total : 0;
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kWidth - filled), '-') + "]  ";
    line += std::to_string(p.done) + "/" + std::to_string(p.total) + " runs  " +
            std::to_string(p.failed) + " failed  ";
    if (p.done >= p.total)
        line += "done in " + Duration(p.elapsedSeconds);
    else if (p.done == 0)
        line += "estimating the time left";
    else
        line += "about " + Duration(SecondsLeft(p)) + " left";
    return line;
}

void ProgressBar::Show(const PlayRunner::Progress& p) {
    const std::string line = Line(p);
    if (terminal_) {
        // Spaces wipe what a longer line left.
        const size_t pad = shownLength_ > line.size() ? shownLength_ - line.size() : 0;
        std::fprintf(out_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
        shownLength_ = line.size();
    } else {
        // shownDone_ starts at -1, so the first call gets through.
        if (p.done == shownDone_ && p.elapsedSeconds - shownAt_ < kQuietSeconds)
            return;
        std::fprintf(out_, "%s\n", line.c_str());
        shownDone_ = p.done;
        shownAt_ = p.elapsedSeconds;
    }
    std::fflush(out_);
}

void ProgressBar::Finish() {
    if (terminal_ && shownLength_ > 0)
        std::fputc('\n', out_);
    std::fflush(out_);
}
