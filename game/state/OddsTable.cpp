/*
 * Collects outcomes by label and sums the share promised to each.
 */
#include "game/state/OddsTable.h"

#include <utility>

int OddsTable::Add(const std::string& label, const Text& text, double share) {
    // Repeated labels merge: shares 0.25 and 0.5 leave one row of 0.75, which keeps the first
    // text.
    int i = Find(label);
    if (i < 0) {
        outcomes.push_back({label, text, 0.0});
        i = static_cast<int>(outcomes.size()) - 1;
    }
    outcomes[static_cast<size_t>(i)].promised += share;
    return i;
}

int OddsTable::Find(const std::string& label) const {
    for (size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i].label == label)
            return static_cast<int>(i);
    return -1;
}

OddsTable::Text OddsTable::Key(const std::string& key, std::vector<Arg> args) {
    return {key, std::move(args)};
}
