#pragma once

#include <cstdio>
#include <map>
#include <string>

// What happened on the board this run, for --stats and tests: pieces won at
// the front and lost at the sides, by pool name; side losses also by how far
// behind the front edge they fell, in bands of kBandDepth ("0-2", "2-4", ...).
class BoardStats {
public:
    static constexpr int kBandDepth = 2;
    static void Won(const std::string& pool) { ++won_[pool]; }
    static void Lost(const std::string& pool) { ++lost_[pool]; }
    // behindFront: world units behind the front edge (negative: beyond it).
    static void LostAt(float behindFront) {
        const int b = behindFront < 0.f ? 0 : static_cast<int>(behindFront) / kBandDepth;
        char key[32];
        std::snprintf(key, sizeof key, "%02d-%02d", b * kBandDepth, (b + 1) * kBandDepth);
        ++lostByBand_[key];
    }
    static const std::map<std::string, int>& WonByPool() { return won_; }
    static const std::map<std::string, int>& LostByPool() { return lost_; }
    static const std::map<std::string, int>& LostByBand() { return lostByBand_; }
    static int Total(const std::map<std::string, int>& m) {
        int n = 0;
        for (const auto& [k, v] : m)
            n += v;
        return n;
    }
    static void Reset() {
        won_.clear();
        lost_.clear();
        lostByBand_.clear();
    }

private:
    static inline std::map<std::string, int> won_;
    static inline std::map<std::string, int> lost_;
    static inline std::map<std::string, int> lostByBand_;
};
