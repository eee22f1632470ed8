#include "lab/ProgressBar.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ProgressBarTest, TheLineShowsRunsDoneFailedAndTheTimeLeft) {
    struct Case {
        PlayRunner::Progress p;
        const char* line;
    };
    // done, failed, total, elapsed, jobs, mean seconds of an ended game and
    // of a running one.
    const Case cases[] = {
        {{0, 0, 64, 1.0, 8, 0.0, 1.0},
         "[--------------------]  0/64 runs  0 failed  estimating the time left"},
        // 48 left on 8 jobs: six games' time, less what the running ones did.
        {{16, 1, 64, 60.0, 8, 20.0, 10.0},
         "[#####---------------]  16/64 runs  1 failed  about 1m 50s left"},
        // The last one alone, nearly done.
        {{63, 2, 64, 630.0, 8, 40.0, 30.0},
         "[###################-]  63/64 runs  2 failed  about 10s left"},
        {{1, 0, 3, 4000.0, 1, 4000.0, 0.0},
         "[######--------------]  1/3 runs  0 failed  about 2h 13m left"},
        // Running longer than the ended ones took: no time below zero.
        {{1, 0, 2, 10.0, 2, 5.0, 9.0}, "[##########----------]  1/2 runs  0 failed  about 0s left"},
        {{64, 0, 64, 12.4, 8, 1.0, 0.0},
         "[####################]  64/64 runs  0 failed  done in 12s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBar::Line(c.p), c.line);
}

std::string Shown(bool terminal, const std::vector<PlayRunner::Progress>& steps) {
    char* buf = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    ProgressBar bar(f, terminal);
    for (const auto& p : steps)
        bar.Show(p);
    bar.Finish();
    std::fclose(f);
    std::string s(buf, size);
    std::free(buf);
    return s;
}

TEST(ProgressBarTest, ATerminalGetsOneRedrawnLineAndAFileAPlainLineWhenAGameEnds) {
    const std::vector<PlayRunner::Progress> steps = {{0, 0, 2, 1.0, 1, 0.0, 1.0},
                                                     {0, 0, 2, 2.0, 1, 0.0, 2.0},
                                                     {1, 0, 2, 3.0, 1, 3.0, 0.0},
                                                     {1, 0, 2, 4.0, 1, 3.0, 1.0},
                                                     {2, 0, 2, 5.0, 1, 2.5, 0.0}};
    const std::string tty = Shown(true, steps);
    EXPECT_EQ(std::count(tty.begin(), tty.end(), '\r'), 5);
    EXPECT_EQ(std::count(tty.begin(), tty.end(), '\n'), 1);
    // The last drawing wipes the longer line before it.
    const std::string last = tty.substr(tty.rfind('\r') + 1);
    EXPECT_EQ(last.substr(0, last.find_last_not_of(" \n") + 1),
              "[####################]  2/2 runs  0 failed  done in 5s");
    EXPECT_EQ(last.size(), ProgressBar::Line(steps[3]).size() + 1);
    const std::string file = Shown(false, steps);
    EXPECT_EQ(file.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3) << file;
}

}  // namespace
