#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class JsonWriter;
}
namespace arcade {
class JsonFields;
}

// One entry of the quest table. Arrays may be absent (null) in stored text.
struct QuestType {
    static constexpr int kPieces = 3;
    static constexpr int kLevels = 10;

    int Level = 0;
    std::optional<std::vector<int>> Count;
    std::optional<std::vector<bool>> IsCollect;
    std::optional<std::vector<bool>> IsDrop;
    bool IsFree = false;

    // A new item: level 0, no pieces, every flag clear.
    static QuestType New();
    // Brings a stored entry into the shape the quests read: absent or short
    // arrays are padded (counts 0, flags false), nothing is cut off, and the
    // level is kept within 0..kLevels. True when it changed anything.
    bool EnsureShape();

    void Write(engine::JsonWriter& w) const;
    // Reads members by name, leniently: a member that does not read takes
    // its nearest valid value or its zero, and is noted on `fields`.
    void Read(arcade::JsonFields& fields);
};
