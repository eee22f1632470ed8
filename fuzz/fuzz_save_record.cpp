// The stored save record ("Game_Key_Info") with its field readers and quest
// table entries: any text either reads as a record or is refused, a record
// that reads writes out as a text that reads back to the same record, and
// every quest entry takes the shape the quests read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/state/GameSave.h"

namespace {

void CheckQuests(std::optional<std::vector<QuestType>> quests) {
    if (!quests)
        return;
    for (QuestType& q : *quests) {
        q.EnsureShape();
        if (q.Level < 0 || q.Level > QuestType::kLevels || !q.Count || !q.IsCollect || !q.IsDrop ||
            q.Count->size() < QuestType::kPieces || q.IsCollect->size() < QuestType::kLevels ||
            q.IsDrop->size() < QuestType::kLevels)
            std::abort();
        if (q.EnsureShape())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEnabled(false), true);
    static_cast<void>(quiet);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool readable = GameSave::Readable(text);
    GameSave record;
    const bool read = record.ReadText(text).ok();
    if (read != readable)
        std::abort();
    if (!read)
        return 0;
    const std::string written = record.ToJson();
    GameSave again;
    if (!again.ReadText(written).ok() || again.ToJson() != written)
        std::abort();
    CheckQuests(record.QuestInfos);
    return 0;
}
