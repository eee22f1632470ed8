#include "game/rules/OfflineCoins.h"

#include <algorithm>
#include <cmath>

int OfflineCoins::Stored(double minutes, int held) {
    if (!std::isfinite(minutes))
        return 0;
    const double whole = std::trunc(std::clamp(minutes, -1e9, 1e9));
    const int byTime = static_cast<int>(whole) / kMinutesPerCoin;
    if (byTime < 0)
        return 0;
    return std::max(0, std::min(byTime, kBalanceCap - held));
}
