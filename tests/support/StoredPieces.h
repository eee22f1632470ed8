#pragma once

#include <nlohmann/json.hpp>

namespace testsupport {

// A piece of type `type` as a save record stores it, lying just past the
// tray's front edge: a game that starts on the record wins it at once.
inline nlohmann::json PieceAtTheFrontEdge(const char* type) {
    return {{"Type", type}, {"Index", 0},        {"PosX", -14.0},      {"PosY", 0.2},
            {"PosZ", -2.2}, {"RotationX", 0.0},  {"RotationY", 0.0},   {"RotationZ", 0.0},
            {"Scale", 1.0}, {"isCoinRo", false}, {"isFriction", false}};
}

}  // namespace testsupport
