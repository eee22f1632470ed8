#include "game/state/QuestCollection.h"

const std::vector<QuestCollection::Item>& QuestCollection::Items() {
    static const std::vector<Item> items = {
        {"Pirate Cove",
         "quest_item_pirate_cove",
         0x2F7FD0,
         {{{"⚓", "Anchor", "quest_piece_anchor", 3},
           {"🧭", "Compass", "quest_piece_compass", 3},
           {"🦜", "Parrot", "quest_piece_parrot", 2}}}},
        {"Space Trip",
         "quest_item_space_trip",
         0x4A3AA8,
         {{{"🚀", "Rocket", "quest_piece_rocket", 3},
           {"🪐", "Planet", "quest_piece_planet", 3},
           {"👽", "Alien", "quest_piece_alien", 2}}}},
        {"Deep Sea",
         "quest_item_deep_sea",
         0x1FA6B8,
         {{{"🐠", "Fish", "quest_piece_fish", 3},
           {"🐚", "Shell", "quest_piece_shell", 3},
           {"🐙", "Octopus", "quest_piece_octopus", 2}}}},
        {"Candy Shop",
         "quest_item_candy_shop",
         0xF070B0,
         {{{"🍭", "Lollipop", "quest_piece_lollipop", 3},
           {"🧁", "Cupcake", "quest_piece_cupcake", 3},
           {"🍩", "Donut", "quest_piece_donut", 2}}}},
        {"Safari",
         "quest_item_safari",
         0xD89A2A,
         {{{"🦒", "Giraffe", "quest_piece_giraffe", 3},
           {"🐘", "Elephant", "quest_piece_elephant", 3},
           {"🦁", "Lion", "quest_piece_lion", 2}}}},
        {"Royal Court",
         "quest_item_royal_court",
         0xC9A227,
         {{{"💍", "Ring", "quest_piece_ring", 3},
           {"🏰", "Castle", "quest_piece_castle", 3},
           {"👑", "Crown", "quest_piece_crown", 2}}}},
        {"Magic Tower",
         "quest_item_magic_tower",
         0x8A3FD0,
         {{{"🔮", "Crystal Ball", "quest_piece_crystal_ball", 3},
           {"🪄", "Wand", "quest_piece_wand", 3},
           {"🐉", "Dragon", "quest_piece_dragon", 2}}}},
        {"Music Hall",
         "quest_item_music_hall",
         0xD0452F,
         {{{"🎸", "Guitar", "quest_piece_guitar", 3},
           {"🥁", "Drum", "quest_piece_drum", 3},
           {"🎺", "Trumpet", "quest_piece_trumpet", 2}}}},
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
