#pragma once

#include <array>
#include <string>
#include <vector>

// The flip-card game's rules: the card values, the price of playing on, and
// the chest a claim opens (its coin pile and prizes by grade).
class FlipCardChest {
public:
    static constexpr int kGrades = 5;
    static constexpr int kSlots = 5;
    // Prize numbers run 0 (the quest item) ... kPrizes - 1 (the pieces).
    static constexpr int kPrizes = 15;
    // The values a card can show.
    static constexpr std::array<int, 6> coins{5, 10, 20, 30, 40, 50};
    // A chest's coin pile is drawn from [min, max) of its grade.
    static constexpr std::array<int, kGrades> rewardCoinsMin{2, 4, 6, 8, 10};
    static constexpr std::array<int, kGrades> rewardCoinsMax{5, 7, 11, 13, 15};
    // One more than the prizes a chest of the grade holds.
    static constexpr std::array<int, kGrades> rewardItem{2, 3, 4, 5, 6};
    // The cash price of playing on at each grade.
    static constexpr std::array<int, kGrades> cash{2, 3, 4, 5, 6};

    // The tray piece of a prize number 1 ... 14; empty for the quest item and
    // for numbers beyond the table.
    static std::string PrizePiece(int prize);

    // Takes the quest item and "Vo_FeaturePrize" out of a shuffled prize
    // order as the puzzle stage (1 ... 10, or PuzzleStage::kFinished) and a
    // roll of 0 ... 99 say for a chest of `level`.
    static void RemoveRarePrizes(std::vector<int>& perm, int stage, int level, int roll);

    // What a claimed chest holds.
    struct Contents {
        int coins = 0;
        // Prize numbers, in slot order, all different.
        std::vector<int> prizes;
        // The quest piece shown for prize 0; -1 without one.
        int questPiece = -1;
    };
    // Draws a claim's chest of `grade` (0 ... kGrades - 1) at puzzle `stage`
    // on the shared generator, choosing the quest piece among `questPieces`.
    static Contents Draw(int grade, int stage, int questPieces);
};
