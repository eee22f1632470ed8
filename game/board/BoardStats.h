#pragma once

#include <map>
#include <string>

// What happened on the board this run, for --stats and tests: pieces won at
// the front and lost at the sides, by pool name.
class BoardStats {
public:
    static void Won(const std::string& pool) { ++won_[pool]; }
    static void Lost(const std::string& pool) { ++lost_[pool]; }
    static const std::map<std::string, int>& WonByPool() { return won_; }
    static const std::map<std::string, int>& LostByPool() { return lost_; }
    static int Total(const std::map<std::string, int>& m) {
        int n = 0;
        for (const auto& [k, v] : m)
            n += v;
        return n;
    }
    static void Reset() {
        won_.clear();
        lost_.clear();
    }

private:
    static inline std::map<std::string, int> won_;
    static inline std::map<std::string, int> lost_;
};
