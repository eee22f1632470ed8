#pragma once

#include <glm/vec2.hpp>

namespace arcade {

// The rest position of one (reel, row) slot of a slot machine, in the
// machine's local space.
struct Point {
    int X = 0;
    int Y = 0;
    glm::vec2 Pos{0.f};
};

}  // namespace arcade
