#include "lab/OddsCheck.h"

#include <algorithm>
#include <cmath>
#include <tuple>

std::pair<double, double> OddsCheck::Wilson(int64_t count, int64_t n, double z) {
    if (n <= 0)
        return {0.0, 1.0};
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(count) / nn;
    const double z2 = z * z;
    // For 5 hits in 10 draws at z = 2, the centre is 0.7 / 1.4 = 0.5 and the half width about
    // 0.267, giving roughly 0.233 to 0.767.
    const double centre = (p + z2 / (2.0 * nn)) / (1.0 + z2 / nn);
    const double half = z / (1.0 + z2 / nn) * std::sqrt(p * (1.0 - p) / nn + z2 / (4.0 * nn * nn));
    // At a count of 0 or n the bound is exact in theory; rounding must not
    // push it past the promise of exactly 0 or 1.
    const double low = count == 0 ? 0.0 : std::max(0.0, centre - half);
    const double high = count == n ? 1.0 : std::min(1.0, centre + half);
    return {low, high};
}

OddsCheck::Table OddsCheck::Run(const OddsTable& table, int64_t draws, double z) {
    Table t;
    t.name = table.name;
    t.title = table.title;
    t.draws = std::max<int64_t>(draws, 0);
    std::vector<int64_t> counts(table.outcomes.size(), 0);
    if (table.draw) {
        std::vector<int> hits;
        for (int64_t i = 0; i < t.draws; ++i) {
            hits.clear();
            table.draw(hits);
            for (int h : hits) {
                if (h >= 0 && static_cast<size_t>(h) < counts.size())
                    ++counts[static_cast<size_t>(h)];
                else
                    ++t.unlisted;
            }
        }
    }
    t.picks = std::max(table.picks, 1);
    // Each draw gives `picks` outcomes; the shares are per outcome given.
    const int64_t given = t.draws * t.picks;
    t.ok = table.draw && t.draws > 0 && t.unlisted == 0;
    for (size_t i = 0; i < table.outcomes.size(); ++i) {
        Outcome o;
        o.label = table.outcomes[i].label;
        o.promised = table.outcomes[i].promised;
        o.count = counts[i];
        o.observed = given > 0 ? static_cast<double>(o.count) / static_cast<double>(given) : 0.0;
        std::tie(o.ciLow, o.ciHigh) = Wilson(o.count, given, z);
        o.ok = t.draws > 0 && o.promised >= o.ciLow && o.promised <= o.ciHigh;
        t.ok = t.ok && o.ok;
        t.outcomes.push_back(std::move(o));
    }
    return t;
}
