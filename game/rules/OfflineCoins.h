#pragma once

// The coins stored while the player is away: one per full 5 minutes, up to
// a balance of 60.
class OfflineCoins {
public:
    static constexpr int kBalanceCap = 60;
    static constexpr int kMinutesPerCoin = 5;
    // One coin per full 5 minutes, capped at 60 - held, never negative.
    static int Stored(double minutes, int held);
};
