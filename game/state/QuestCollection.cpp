/*
 * Holds the quest items in one fixed table and translates piece numbers into places in it. A
 * number counts through the items in table order, three pieces each, so reordering the rows
 * changes what every number means. Split does the arithmetic and the range check, and PieceAt
 * builds on it.
 */
#include "game/state/QuestCollection.h"

const std::vector<QuestCollection::Item>& QuestCollection::Items() {
    // Built on the first call and kept until the program ends, so references and Piece pointers
    // into it stay valid.
    static const std::vector<Item> items = {
        {"Pirate Cove",
         "quest_item_pirate_cove",
         0x2F7FD0,
         {{{"⚓", "Anchor", 3}, {"🧭", "Compass", 3}, {"🦜", "Parrot", 2}}}},
        {"Space Trip",
         "quest_item_space_trip",
         0x4A3AA8,
         {{{"🚀", "Rocket", 3}, {"🪐", "Planet", 3}, {"👽", "Alien", 2}}}},
        {"Deep Sea",
         "quest_item_deep_sea",
         0x1FA6B8,
         {{{"🐠", "Fish", 3}, {"🐚", "Shell", 3}, {"🐙", "Octopus", 2}}}},
        {"Candy Shop",
         "quest_item_candy_shop",
         0xF070B0,
         {{{"🍭", "Lollipop", 3}, {"🧁", "Cupcake", 3}, {"🍩", "Donut", 2}}}},
        {"Safari",
         "quest_item_safari",
         0xD89A2A,
         {{{"🦒", "Giraffe", 3}, {"🐘", "Elephant", 3}, {"🦁", "Lion", 2}}}},
        {"Royal Court",
         "quest_item_royal_court",
         0xC9A227,
         {{{"💍", "Ring", 3}, {"🏰", "Castle", 3}, {"👑", "Crown", 2}}}},
        {"Magic Tower",
         "quest_item_magic_tower",
         0x8A3FD0,
         {{{"🔮", "Crystal Ball", 3}, {"🪄", "Wand", 3}, {"🐉", "Dragon", 2}}}},
        {"Music Hall",
         "quest_item_music_hall",
         0xD0452F,
         {{{"🎸", "Guitar", 3}, {"🥁", "Drum", 3}, {"🎺", "Trumpet", 2}}}},
    };
    return items;
}

int QuestCollection::ItemCount() {
    return static_cast<int>(Items().size());
}

int QuestCollection::PieceCount() {
    return ItemCount() * kPiecesPerItem;
}

std::vector<std::string> QuestCollection::PiecePictures() {
    std::vector<std::string> out;
    for (const Item& item : Items())
        for (const Piece& p : item.pieces)
            out.emplace_back(p.emoji);
    return out;
}

bool QuestCollection::Split(int piece, int& item, int& slot) {
    // Checked before dividing, because -1 / 3 is 0 in C++ and would pass for the first item.
    if (piece < 0 || piece >= PieceCount())
        return false;
    // With 8 items the valid numbers are 0 to 23. Piece 7 gives item 2 and slot 1, the Shell of
    // Deep Sea.
    item = piece / kPiecesPerItem;
    slot = piece % kPiecesPerItem;
    return true;
}

const QuestCollection::Piece* QuestCollection::PieceAt(int piece) {
    int item = 0, slot = 0;
    if (!Split(piece, item, slot))
        return nullptr;
    return &Items()[static_cast<size_t>(item)].pieces[static_cast<size_t>(slot)];
}
