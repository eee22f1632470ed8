#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The quest items a player collects, as one table that the board's item
// pieces, the quest page and the flip-card prize all read. Each item is a
// theme of three pieces. Piece number p belongs to item p / 3 as its piece
// p % 3; the pictures are emoji, drawn on the pieces and on the cards.
class QuestCollection {
public:
    static constexpr int kPiecesPerItem = 3;

    struct Piece {
        const char* emoji;
        // The English name, and the table key of the name the player reads.
        const char* name;
        const char* key;
        // How often the tray's random item draw picks this piece, relative
        // to the others; the third piece of each item is the rare one.
        int weight;
    };
    struct Item {
        // The English title, and the table key of the title the player reads.
        const char* title;
        const char* key;
        // The colour of the item's pieces on the tray, 0xRRGGBB.
        uint32_t color;
        std::array<Piece, kPiecesPerItem> pieces;
    };

    static const std::vector<Item>& Items();
    static int ItemCount();
    static int PieceCount();
    // The piece pictures in piece-number order (three per item).
    static std::vector<std::string> PiecePictures();
    // Null when `piece` names no piece.
    static const Piece* PieceAt(int piece);
    // Splits a piece number into its item and its place in the item; false
    // (and nothing written) when it names no piece.
    static bool Split(int piece, int& item, int& slot);
};
