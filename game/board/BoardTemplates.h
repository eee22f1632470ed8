#pragma once

namespace engine {
class GameObject;
}

// The templates of the board, registered under "Prefabs/Game". Each group
// lives in its own source file.
class BoardTemplates {
public:
    // The cabinet (tray, walls, box, catchers, pusher, slot machine mount),
    // the spawner and the plain pieces.
    static void RegisterCabinet();
    static void RegisterPieces();
    // Feature pieces, the big coin, decorative effects.
    static void RegisterFeatures();
    // Bomb and hammer.
    static void RegisterProps();
    // The board slot machine.
    static void RegisterSlotMachine();
    // Adds the sliding slot catcher (and its moving parents) to the cabinet
    // being built; `cabinet` is the cabinet's root.
    static void AddSlotCatcher(engine::GameObject& cabinet);
};
