#pragma once

// The game's two scenes: build index 0 boots, build index 1 is the game.
class GameScenes {
public:
    static constexpr int kBoot = 0;
    static constexpr int kGame = 1;
    static void RegisterAll();
};
