#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class JsonWriter;
}
namespace Zorl {
class JsonFields;
}

// One entry of the quest table. Arrays may be absent (null) in stored text.
struct QuestType {
    int Level = 0;
    std::optional<std::vector<int>> Count;
    std::optional<std::vector<bool>> IsCollect;
    std::optional<std::vector<bool>> IsDrop;
    bool IsFree = false;

    void Write(engine::JsonWriter& w) const;
    // Reads members by name; errors are recorded on `fields`.
    void Read(Zorl::JsonFields& fields);
};
