#pragma once

#include <vector>

namespace arcade {

// The test the board asks before it acts on a press.
class CheckClickUIObj {
public:
    // True while a full-screen game that owns every press is open (any of
    // the registered flags is set), or when the press at the current pointer
    // position lands on an element of a canvas marked with UIObjectMask, so
    // the board must ignore it.
    static bool CheckGuiRaycastObjects();

    // Registers a game's open flag; it must outlive the process (a static).
    // A flag registered twice counts once.
    static void AddOpenGame(const bool* flag);

private:
    static inline std::vector<const bool*> openGames_;
};

}  // namespace arcade
