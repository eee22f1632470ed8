#include "game/rules/FlipCardChest.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Random.h"
#include "framework/GameTool.h"

std::string FlipCardChest::PrizePiece(int prize) {
    static const std::array<const char*, kPrizes> kPieces{
        "",
        "Vo_FeatureBonus",
        "Vo_FeatureExp",
        "Vo_FeatureCash",
        "Vo_FeatureWall",
        "Vo_FeatureJackpot",
        "Vo_FeatureCoinBag",
        "Vo_FeaturePrize",
        "Vo_FeaturePush",
        "Vo_FeaturePowerUp",
        "Vo_ChipScratchCard",
        "Vo_ChipSpinWheel",
        "Vo_FeatureBigCoinChip",
        "Vo_FeatureHugeBlast",
        "Vo_FeatureMegaDozer",
    };
    if (prize < 0 || static_cast<size_t>(prize) >= kPieces.size())
        return {};
    return kPieces[static_cast<size_t>(prize)];
}

void FlipCardChest::RemoveRarePrizes(std::vector<int>& perm, int stage, int level, int roll) {
    int b = 100;
    int a = 110;
    if (stage >= 1 && stage <= 10) {
        b = std::max(100 - 30 * stage, 5);
        a = std::max(110 - 30 * stage, 5);
    }
    auto drop = [&perm](int prize) { std::erase(perm, prize); };
    if (roll >= b && level <= 3)
        drop(0);
    if (roll >= a && level <= 2)
        drop(7);
}

FlipCardChest::Contents FlipCardChest::Draw(int grade, int stage, int questPieces) {
    const size_t g = static_cast<size_t>(std::clamp(grade, 0, kGrades - 1));
    Contents chest;
    chest.coins = engine::Random::Range(rewardCoinsMin[g], rewardCoinsMax[g]);
    std::vector<int> perm = arcade::GameTool::RandomTheNum(kPrizes);
    RemoveRarePrizes(perm, stage, static_cast<int>(g), engine::Random::Range(0, 100));
    const size_t count = std::min({static_cast<size_t>(std::max(rewardItem[g] - 1, 0)),
                                   static_cast<size_t>(kSlots), perm.size()});
    chest.prizes.assign(perm.begin(), perm.begin() + static_cast<std::ptrdiff_t>(count));
    if (std::find(chest.prizes.begin(), chest.prizes.end(), 0) != chest.prizes.end() &&
        questPieces > 0)
        chest.questPiece = engine::Random::Range(0, questPieces);
    return chest;
}
