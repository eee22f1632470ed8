#include "game/rules/BubbleOffers.h"

#include "engine/core/Random.h"
#include "game/state/PuzzleStage.h"

const std::vector<BubbleOffers::Offer>& BubbleOffers::Offers() {
    static const std::vector<Offer> kOffers = {
        {"", "\U0001FA99", "offer_coins", 0},
        {"Vo_FeatureWall", "\U0001F9F1", "offer_walls", 3},
        {"Vo_FeatureCoinBag", "\U0001F4B0", "offer_coin_bag", 2},
        {"Vo_FeatureBigCoinChip", "\U0001F315", "offer_big_coin", 0},
        {"Vo_FeaturePrize", "\U0001F381", "offer_prize", 5},
        {"Vo_FeaturePush", "\U0001F69C", "offer_push", 3},
        {"Vo_ChipSpinWheel", "\U0001F3A1", "offer_spin", 0},
        {"Vo_ChipScratchCard", "\U0001F39F\uFE0F", "menu_scratch", 0},
        {"Vo_FeaturePowerUp", "\u26A1", "offer_power", 4},
    };
    return kOffers;
}

int BubbleOffers::Draw(int level) {
    return Draw(level, PuzzleStage::Current());
}

int BubbleOffers::Draw(int level, int stage) {
    const int count = static_cast<int>(Offers().size());
    int index = engine::Random::Range(0, count);
    if (index != kPrizeOffer)
        return index;
    const int roll = engine::Random::Range(0, 100);
    if (PuzzleStage::PrizeStands(stage, level, roll))
        return index;
    for (int draws = 1; draws < kRedraws && index == kPrizeOffer; ++draws)
        index = engine::Random::Range(0, count);
    return index == kPrizeOffer ? kPrizeFallback : index;
}
