#pragma once

#include <string>
#include <vector>

#include "game/state/OddsTable.h"

// Every random reward table of the game, built from the data the game draws
// from and drawing through the game's own functions: the tray's special tap,
// the slot machine, the flip-card chest's pile and prizes by grade, the scratch card, the spin
// wheel (its cash-or-coins toss and each wheel), the offer bubble and the
// daily quest. Nothing here keeps shares of its own.
class OddsTables {
public:
    // What the conditional tables depend on: the puzzle stage (1 ... 10, or
    // PuzzleStage::kFinished) and the player's level.
    struct Player {
        int stage = 1;
        int level = 1;
    };
    // The running game's player; a fresh player's when there is no record.
    static Player Current();

    // Every table as it stands for `player`, in the order the page lists them.
    static std::vector<OddsTable> For(const Player& player);
    // Every table under every condition that changes its shares.
    static std::vector<OddsTable> All();

    static OddsTable TapSpecial(const Player& player);
    static OddsTable SlotReels();
    // A flip-card chest of `grade` (0 ... FlipCardChest::kGrades - 1): its
    // one coin pile, and each of its prizes (shares per prize drawn).
    static OddsTable FlipCardPile(int grade);
    static OddsTable FlipCardChest(int grade, int stage);
    static OddsTable ScratchCard();
    static OddsTable SpinWheelType();
    static OddsTable SpinWheel(bool cash);
    static OddsTable OfferBubble(const Player& player);
    static OddsTable DailyQuest();

    // The language key of a tray piece's name ("piece_Vo_FeatureCash").
    static std::string PieceKey(const std::string& pool);
    // Its English name; the pool name for a piece without one.
    static std::string PieceName(const std::string& pool);
};
