#pragma once

#include <glm/vec3.hpp>

// The game's two scenes: build index 0 boots, build index 1 is the game.
class GameScenes {
public:
    static constexpr int kBoot = 0;
    static constexpr int kGame = 1;
    // The board camera: above the front edge, looking down the tray.
    static constexpr glm::vec3 kCameraPosition{-14.f, 10.f, 5.f};
    static constexpr glm::vec3 kCameraEuler{34.f, 180.f, 0.f};
    static constexpr float kCameraFov = 56.f;
    // Phones taller than 9:16 see the whole width of the tray, with more room
    // above and below it.
    static constexpr float kCameraMinWidthAspect = 9.f / 16.f;
    static void RegisterAll();
};
