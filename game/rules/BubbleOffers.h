#pragma once

#include <string>
#include <vector>

// The offers of the bubble at the board's right edge and the draw of the
// next one: taking an offer, for cash or for a rewarded video, puts a bonus
// piece on the tray or gives 20 coins.
class BubbleOffers {
public:
    struct Offer {
        // The piece the offer puts on the tray; empty for the 20-coin page.
        std::string piece;
        std::string emoji;
        // The table key of its caption; a pattern gets the offer's coins.
        std::string key;
        // Cash price; 0 for an offer taken only with a video.
        int cash;
    };
    // The offers, by offer number: the one place their art and prices live.
    static const std::vector<Offer>& Offers();
    static constexpr int kPrizeOffer = 4;
    static constexpr int kPrizeFallback = 7;
    static constexpr int kOfferCoins = 20;
    // Draws of the prize offer before the fallback takes its place.
    static constexpr int kRedraws = 50;

    // The offer number drawn for a player of `level` (the prize offer only
    // as the puzzle stage allows).
    static int Draw(int level);
    // The same draw at puzzle `stage`, on the shared generator.
    static int Draw(int level, int stage);
};
