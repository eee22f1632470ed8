/*
 * Tests placement keys against the rule lists and works out the waits between ad attempts. The
 * tests take the random draw as an argument, so equal inputs give equal answers, and Draw alone
 * touches outside state.
 */
#include "services/ads/VAdRules.h"

#include <algorithm>

#include "engine/core/Random.h"

std::string VAdRules::Key(const std::string& scenes, const std::string& position) {
    return scenes + "_" + position;
}

int VAdRules::Draw() {
    return engine::Random::Range(0, 100);
}

bool VAdRules::AlwaysAttempt(const AdConfigBean& rules, const std::string& key) {
    return std::find(rules.CheckPosition.begin(), rules.CheckPosition.end(), key) !=
           rules.CheckPosition.end();
}

// Both bounds matter: with RandMin 30 and FixNum 2, a draw of 30 passes and 31 does not, and a
// count of 3 passes while 2 does not.
bool VAdRules::MixHit(const AdConfigBean& rules, const std::string& key, int a,
                      int normalIntersCount) {
    bool hit = false;
    for (const auto& rule : rules.MixPositions)
        if (rule.Covers(key) && a <= rule.RandMin && normalIntersCount > rule.FixNum)
            hit = true;
    return hit;
}

bool VAdRules::NormalHit(const AdConfigBean& rules, const std::string& key, int b) {
    for (const auto& rule : rules.NormalPositions)
        if (rule.Covers(key) && b <= rule.RandMin)
            return true;
    return false;
}

bool VAdRules::Rejects(const AdConfigBean& rules, const std::string& key, int c) {
    for (const auto& rule : rules.RejectPositions)
        if (rule.Covers(key) && rule.RandMin >= c)
            return true;
    return false;
}

float VAdRules::SecondChanceSeconds(int rewardedAdsShowAttempt) {
    // 0 earlier misses give 3, 1 gives 2, and from 3 on d is no longer positive, so the 1 s floor
    // applies.
    const int d = 3 - rewardedAdsShowAttempt;
    return d > 0 ? static_cast<float>(d) : 1.f;
}

// The clamp keeps the shift in range: attempt 7 and later stay at 1 << 6 = 64, and a negative
// attempt gives 1.
float VAdRules::RetrySeconds(int attempt) {
    return static_cast<float>(1 << std::clamp(attempt, 0, 6));
}
