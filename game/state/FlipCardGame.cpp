#include "game/state/FlipCardGame.h"

#include <optional>

#include "engine/core/JsonWriter.h"
#include "framework/JsonFields.h"

namespace {

void WriteInts(engine::JsonWriter& w, const char* name, const std::vector<int>& values) {
    w.Key(name).BeginArray();
    for (int v : values)
        w.Int(v);
    w.EndArray();
}

void ReadInts(arcade::JsonFields& f, const char* name, std::vector<int>& out) {
    std::optional<std::vector<int>> values;
    f.IntArray(name, values);
    if (values)
        out = std::move(*values);
}

}  // namespace

void FlipCardGame::Write(engine::JsonWriter& w) const {
    w.BeginObject();
    w.Key("Level").Int(Level);
    w.Key("Value").Int(Value);
    w.Key("Target").Int(Target);
    WriteInts(w, "Cards", Cards);
    WriteInts(w, "Picks", Picks);
    w.Key("IsClaim").Bool(IsClaim);
    w.Key("Coin").Int(Coin);
    WriteInts(w, "Prizes", Prizes);
    w.Key("QuestPiece").Int(QuestPiece);
    w.EndObject();
}

void FlipCardGame::Read(arcade::JsonFields& f) {
    f.Int("Level", Level);
    f.Int("Value", Value);
    f.Int("Target", Target);
    ReadInts(f, "Cards", Cards);
    ReadInts(f, "Picks", Picks);
    f.Bool("IsClaim", IsClaim);
    f.Int("Coin", Coin);
    ReadInts(f, "Prizes", Prizes);
    f.Int("QuestPiece", QuestPiece);
}
