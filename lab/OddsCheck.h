#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/state/OddsTable.h"

// Draws a random table many times through its draw function and compares
// each outcome's observed share with the share the table promises, by a
// 99.9 % Wilson interval of the observed share.
class OddsCheck {
public:
    // The normal quantile of a two-sided 99.9 % interval.
    static constexpr double kZ = 3.2905267314919255;

    struct Outcome {
        std::string label;
        double promised = 0.0;
        int64_t count = 0;
        double observed = 0.0;
        double ciLow = 0.0;
        double ciHigh = 0.0;
        bool ok = false;
    };
    struct Table {
        std::string name;
        std::string title;
        int64_t draws = 0;
        // Outcomes each draw gives (the table's picks); observed shares are
        // of draws x picks.
        int picks = 1;
        // Draws that gave an outcome the table does not list.
        int64_t unlisted = 0;
        bool ok = false;
        std::vector<Outcome> outcomes;
    };

    // `draws` draws of `table` on the shared generator as it stands, each
    // outcome judged by its Wilson interval at `z`; a table without a draw
    // function, or no draws, is not ok.
    static Table Run(const OddsTable& table, int64_t draws, double z = kZ);
    // The Wilson score interval of `count` successes in `n` trials; (0, 1)
    // when n is 0.
    static std::pair<double, double> Wilson(int64_t count, int64_t n, double z = kZ);
};
