#pragma once

#include <string>

#include "services/ads/AdConfigBean.h"

// The placement tests of the ad rules, kept free of state so that each can be
// checked on its own. A rule covers a request when its CheckPosition holds the
// request's placement key.
class VAdRules {
public:
    // scenes + "_" + position.
    static std::string Key(const std::string& scenes, const std::string& position);
    // A uniform integer from 0 to 99, from the engine's shared generator.
    static int Draw();

    // The placement is always attempted (the rules' own CheckPosition).
    static bool AlwaysAttempt(const AdConfigBean& rules, const std::string& key);
    // Some substitution rule covers `key` with a <= RandMin, and more than its
    // FixNum attempts have been made.
    static bool MixHit(const AdConfigBean& rules, const std::string& key, int a,
                       int normalIntersCount);
    // Some no-cool-down rule covers `key` with b <= RandMin.
    static bool NormalHit(const AdConfigBean& rules, const std::string& key, int b);
    // Some reject rule covers `key` with RandMin >= c.
    static bool Rejects(const AdConfigBean& rules, const std::string& key, int c);

    // The second-chance wait of a rewarded request that found no ad: 3 s after
    // a first miss, then 2 s, then 1 s for every later miss.
    static float SecondChanceSeconds(int rewardedAdsShowAttempt);
    // The back-off before retry `attempt` (1-based) of a load or of the SDK's
    // initialisation: 2, 4, 8, 16, 32, then 64 seconds.
    static float RetrySeconds(int attempt);
};
