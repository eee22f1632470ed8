#include "game/state/QuestType.h"

#include <algorithm>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

namespace {

template <typename T, typename Emit>
void WriteArray(engine::JsonWriter& w, const std::optional<std::vector<T>>& values, Emit emit) {
    // An absent array is written as null, which keeps it distinct from an empty one.
    if (!values) {
        w.Null();
        return;
    }
    w.BeginArray();
    for (const auto& v : *values)
        emit(v);
    w.EndArray();
}

}  // namespace

QuestType QuestType::New() {
    QuestType q;
    q.EnsureShape();
    return q;
}

bool QuestType::EnsureShape() {
    bool changed = false;
    auto pad = [&changed](auto& values, size_t size) {
        if (!values) {
            values.emplace();
            changed = true;
        }
        if (values->size() < size) {
            // New elements are 0 or false and existing ones stay: a Count of {4} becomes {4, 0,
            // 0}.
            values->resize(size);
            changed = true;
        }
    };
    pad(Count, kPieces);
    pad(IsCollect, kLevels);
    pad(IsDrop, kLevels);
    // A stored level of 12 becomes 10 and -1 becomes 0; either counts as a change.
    const int level = std::clamp(Level, 0, kLevels);
    changed = changed || level != Level;
    Level = level;
    return changed;
}

void QuestType::Write(engine::JsonWriter& w) const {
    w.BeginObject();
    w.Key("Level").Int(Level);
    w.Key("Count");
    WriteArray(w, Count, [&](int v) { w.Int(v); });
    w.Key("IsCollect");
    WriteArray(w, IsCollect, [&](bool v) { w.Bool(v); });
    w.Key("IsDrop");
    WriteArray(w, IsDrop, [&](bool v) { w.Bool(v); });
    w.Key("IsFree").Bool(IsFree);
    w.EndObject();
}

void QuestType::Read(arcade::JsonFields& f) {
    f.IntOr("Level", Level, 0);
    f.IntArrayOr("Count", Count);
    f.BoolArrayOr("IsCollect", IsCollect);
    f.BoolArrayOr("IsDrop", IsDrop);
    f.BoolOr("IsFree", IsFree, false);
}
