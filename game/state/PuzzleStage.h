#pragma once

// How far the player has come with the quest items, read from the once-only
// analytics marks "fix_puzzle_start_00001" ... "fix_puzzle_start_00010" in the
// key-value store. The tray's tap rewards, the offer bubble and the flip-card
// prizes tune their chances by it.
class PuzzleStage {
public:
    // The stage once all ten marks are present.
    static constexpr int kFinished = 11;

    // The first n from 1 to 10 whose mark is absent, or kFinished.
    static int Current();

    // Whether a drawn prize piece (the tray's gated piece, the bubble's prize
    // offer) stands at `stage` for a player of `level`, given a roll of 0..99:
    // the chance is 110 - 20 n (at least 5) from level 6, or always at any
    // level once the stage is finished.
    static bool PrizeStands(int stage, int level, int roll);
    // The chance in percent behind PrizeStands.
    static int PrizeChance(int stage);
};
