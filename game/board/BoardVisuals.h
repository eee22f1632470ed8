#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

// The look of the board's templates: each call attaches Renderable
// components (and purely visual child objects, which carry no collider or
// behaviour) to an object a template has just built. Safe in headless runs:
// icons are drawn only when a renderer first draws the piece.
class BoardVisuals {
public:
    // The cabinet: tray, scraper wall, glass edges and back wall, the side
    // walls that rise, the pusher plate, the tap marker and the marquee lights.
    static void Cabinet(engine::GameObject& root);
    // A piece or prop by its pool name ("Vo_Coin", "Vo_FeatureJackpot",
    // "Vo_Bomb", "Vo_Hammer"); an unknown name gets a plain gold coin.
    static void Piece(engine::GameObject& root, std::string_view poolName);
    // Quest item piece `index` (a piece number of QuestCollection): a
    // rounded box in its item's colour with the piece's picture on top.
    static void Item(engine::GameObject& root, int index);
    // The board slot machine: its housing, the reels and a picture per cell
    // that follows the cell's current symbol, and the reel lights.
    static void SlotMachine(engine::GameObject& root);
    // The sliding slot catcher's cup.
    static void SlotCatcher(engine::GameObject& catcher);

    // The icon on the chip of pool `poolName` ("Vo_FeatureWall"); empty for
    // a pool that is no chip.
    static std::string_view ChipEmoji(std::string_view poolName);
    // The emoji of symbol `symbol` of the slot machine (wraps round the set).
    static std::string_view SymbolEmoji(int symbol);
};
