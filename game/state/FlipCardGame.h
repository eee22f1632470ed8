#pragma once

#include <vector>

namespace engine {
class JsonWriter;
}
namespace arcade {
class JsonFields;
}

// The flip-card game a ticket has started, kept in the save record from the
// moment the ticket is spent until the chest's prizes are on the tray, so a
// game closed or killed on the way resumes (or, once claimed, pays) at the
// next start.
struct FlipCardGame {
    static constexpr int kStartTarget = 75;

    int Level = 0;
    // Points toward the next grade, the picks of the current deal included.
    int Value = 0;
    int Target = kStartTarget;
    // The faces of the current deal; empty when a new deal is owed.
    std::vector<int> Cards;
    // Positions picked in the current deal, in pick order.
    std::vector<int> Picks;
    // The chest is drawn: what follows is owed to the tray.
    bool IsClaim = false;
    int Coin = 0;
    // Prize numbers in slot order.
    std::vector<int> Prizes;
    // The quest piece of prize 0; -1 without one.
    int QuestPiece = -1;

    void Write(engine::JsonWriter& w) const;
    // Reads members by name; errors are recorded on `fields`.
    void Read(arcade::JsonFields& fields);
};
