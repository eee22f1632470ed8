#pragma once

#include <array>
#include <vector>

// The lottery card's rules: each of the player's numbers that matches one of
// the two winning numbers pays the coin prize printed under it.
class ScratchCardGame {
public:
    // The player's numbers on a card (the rules need at least two).
    static constexpr int kNumbers = 6;
    static constexpr std::array<int, 13> moneys{5,   10,  15,   20,   25,   50,  100,
                                                250, 500, 1000, 2000, 3000, 4000};
    // A card's matches, by its uniform outcome draw: one, two or none.
    static constexpr std::array<int, 3> kMatchesByDraw{1, 2, 0};
    // A matched number pays one of the first this many of `moneys`, evenly.
    static constexpr int kWinningPrizes = 4;

    // One dealt card.
    struct Card {
        std::vector<int> numbers;  // the player's, all different, 0..98
        std::vector<int> prizes;   // the prize label under each number
        std::array<int, 2> winning{};
        std::vector<int> matches;  // positions of the matching numbers
        int money = 0;             // what the card pays
    };
    // Deals a card of `count` numbers (at least 2) from the shared generator:
    // one match, two matches or none, each a third of the time.
    static Card Deal(int count);
};
