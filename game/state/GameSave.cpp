#include "game/state/GameSave.h"

#include <algorithm>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/ClassName.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "framework/JsonFields.h"
#include "game/board/CoinRotation.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"

namespace {

void WriteDate(engine::JsonWriter& w, const char* name, const engine::DateTime& d) {
    w.Key(name).String(d.ToRoundTripString());
}

template <typename T>
void WriteList(engine::JsonWriter& w, const char* name, const std::optional<std::vector<T>>& list) {
    w.Key(name);
    if (!list) {
        w.Null();
        return;
    }
    w.BeginArray();
    for (const T& item : *list)
        item.Write(w);
    w.EndArray();
}

// A list member, read so that one bad entry costs at most that entry: null
// or absent is no list (the zero value of a fresh record), a member that is
// no array takes `fallback`. A quest entry keeps its place (the table is
// indexed by item): one that is no object is a new item, and its members are
// read leniently. A tray piece that does not read is left out of the
// snapshot. Each repair is noted on `f`.
template <typename T>
void ReadList(arcade::JsonFields& f, const char* name, std::optional<std::vector<T>>& out,
              const std::optional<std::vector<T>>& fallback) {
    const nlohmann::json* member = f.Member(name);
    if (!member) {
        out.reset();
        return;
    }
    if (!member->is_array()) {
        out = fallback;
        f.Repaired(name, *member, "not an array", fallback ? "an empty list" : "null");
        return;
    }
    constexpr bool kKeepsPlace = std::is_same_v<T, QuestType>;
    std::vector<T> items;
    items.reserve(member->size());
    size_t index = 0;
    for (const auto& element : *member) {
        const std::string at = std::string(name) + "[" + std::to_string(index++) + "]";
        if (!element.is_object()) {
            if constexpr (kKeepsPlace) {
                f.Repaired(at, element, "not an object", "a new entry");
                items.push_back(QuestType::New());
            } else {
                f.Repaired(at + " " + arcade::JsonFields::Shown(element) +
                           " (not an object) left out");
            }
            continue;
        }
        arcade::JsonFields inner(element);
        T item;
        item.Read(inner);
        for (const std::string& note : inner.repairs())
            f.Repaired(at + "." + note);
        if (!inner.ok()) {
            f.Repaired(at + " (" + inner.error() + ") left out");
            continue;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

// A flip-card game that cannot be read is dropped, with a warning, rather
// than costing the whole record.
void ReadFlipCardGame(arcade::JsonFields& f, std::optional<FlipCardGame>& out) {
    const nlohmann::json* member = f.Member("FlipCardInfo");
    out.reset();
    if (!member)
        return;
    if (member->is_object()) {
        arcade::JsonFields inner(*member);
        FlipCardGame game;
        game.Read(inner);
        if (inner.ok()) {
            out = std::move(game);
            return;
        }
        engine::Log::Warning("stored flip-card game dropped: " + inner.error());
        return;
    }
    engine::Log::Warning("stored flip-card game dropped: not an object");
}

constexpr std::string_view kFrictionMaterial = "Cointriangle";

// The entry of the last save's list for the piece at `cursor`: there, or one
// further on (a piece was removed) or one back (one was added). Moves the
// cursor past the match, or one on when there is none (the piece changed).
// Entries already taken hold older records, which the callers' checks make
// as good as any other.
template <typename Entry, typename Same>
Entry* Match(std::vector<Entry>& previous, size_t& cursor, Same same) {
    for (size_t at : {cursor, cursor + 1, cursor - 1}) {
        if (at < previous.size() && same(previous[at])) {
            cursor = at + 1;
            return &previous[at];
        }
    }
    ++cursor;
    return nullptr;
}

// Whether the object's component list is the one `source` recorded.
template <typename Source>
bool SameComponents(const engine::GameObject& go, const Source& source) {
    const auto& list = go.components();
    return !list.empty() && list.size() == source.componentCount &&
           source.lastComponent.Get() == list.back().get();
}

}  // namespace

GameSave::GameSave() {
    Construct();
    meter_.emplace();
}

bool GameSave::Readable(std::string_view text) {
    GameSave probe{Unloaded{}};
    return probe.ReadText(text).ok();
}

void GameSave::Init() {
    Level = 1;
    Xp = 0.f;
    DropAmount = 0;
    Timer = 30;
    CoinAmount = 0;
    CashAmount = 0.f;
    PropProgress = 0;
    HammerCount = 1;
    BombCount = 1;
    ShakeCount = 1;
    FlipCardCount = 0;
    ScratchCardCount = 0;
    SpinWheelCount = 0;
    QuestIndex = -1;
    QuestProgress = 0;
    OnlineTime = engine::DateTime::Now();
    CollectTime = engine::DateTime::Now();
    QuestInfos = std::vector<QuestType>{};
    LevelUpCoinAmount = 0;
    OwedCoins = {};
    OwedCash = 0.f;
}

void GameSave::ResetMembers() {
    GuideIndex = 0;
    IsOutOfCoinTip = false;
    Level = DropAmount = Timer = CoinAmount = 0;
    Xp = CashAmount = 0.f;
    PropProgress = HammerCount = BombCount = ShakeCount = 0;
    FlipCardCount = ScratchCardCount = SpinWheelCount = 0;
    QuestIndex = QuestTarget = QuestProgress = 0;
    QuestTime = OnlineTime = CollectTime = engine::DateTime::MinValue();
    QuestInfos.reset();
    CoinInfos.reset();
    LevelUpCoinAmount = 0;
    ScratchCardCoin = SpinWheelCoin = SpinWheelCash = FlipCardCoin = 0;
    FlipCardInfo.reset();
    OwedCoins = {};
    OwedCash = 0.f;
}

int& GameSave::Owed(MeterSource source) {
    if (source == MeterSource::LevelUp)
        return LevelUpCoinAmount;
    return OwedCoins[static_cast<size_t>(source)];
}

int64_t GameSave::OwedCoinTotal() const {
    int64_t total = std::max(0, LevelUpCoinAmount);
    for (size_t i = 0; i < OwedCoins.size(); ++i)
        if (i != static_cast<size_t>(MeterSource::LevelUp))
            total += std::max(0, OwedCoins[i]);
    return total + std::max(0, ScratchCardCoin) + std::max(0, SpinWheelCoin);
}

GameSave::SaveHold::SaveHold(GameSave* info) : info_(info) {
    if (info_)
        ++info_->holds_;
}

GameSave::SaveHold::~SaveHold() {
    if (!info_ || --info_->holds_ > 0 || !info_->heldSave_)
        return;
    info_->heldSave_ = false;
    info_->Save();
}

void GameSave::Save() {
    if (holds_ > 0) {
        heldSave_ = true;
        return;
    }
    OnlineTime = engine::DateTime::Now();
    // Before the spawner has laid the board (the preload, a start flag, the
    // restore itself) its children are not the tray: the stored snapshot
    // stands as it was loaded.
    TraySpawner* spawner = TraySpawner::Instance.Get();
    if (!spawner || !spawner->BoardLoaded()) {
        SaveWith(meter_ ? &*meter_ : nullptr);
        return;
    }
    // The list is rebuilt in place: its entries keep their strings' storage
    // from one save to the next, so a save of a full tray allocates nothing.
    if (!CoinInfos)
        CoinInfos.emplace();
    std::vector<CoinInfo>& pieces = *CoinInfos;
    std::vector<PieceSource>& next = sourcesSpare_;
    size_t n = 0;
    size_t cursor = 0;
    for (engine::Transform* child : spawner->transform()->children()) {
        engine::GameObject* go = child->gameObject();
        if (!go->activeInHierarchy())
            continue;
        PieceSource* was = Match(
            sources_, cursor, [child](const PieceSource& p) { return p.transform.Get() == child; });
        const bool known = was && SameComponents(*go, *was);
        TrayPiece* coin = known ? was->coin : go->GetComponent<TrayPiece>();
        if (!coin)
            continue;
        if (n == next.size())
            next.emplace_back();
        PieceSource& src = next[n];
        if (was)
            std::swap(src, *was);
        else
            src.transform = engine::Ref<engine::Transform>(child);
        if (!known) {
            const auto& list = go->components();
            src.componentCount = list.size();
            src.lastComponent = engine::Ref<engine::Component>(list.back().get());
            src.coin = coin;
            src.collider = coin->collider();
            src.className = nullptr;
        }
        // The version moves with every change of the transform or an
        // ancestor, so an unchanged one has the same world pose.
        const uint64_t version = child->version();
        if (!was || src.version != version) {
            src.position = child->position();
            src.euler = child->eulerAngles();
            src.version = version;
        }
        const engine::Collider* collider = src.collider;

        if (n == pieces.size())
            pieces.emplace_back();
        CoinInfo& e = pieces[n++];
        const std::string& pool = coin->GetPoolStr();
        if (pool.empty()) {
            if (!src.className)
                src.className = &engine::ClassName(typeid(*coin));
            e.Type = *src.className;
        } else {
            e.Type = pool;
        }
        e.Index = coin->Index;
        e.PosX = src.position.x;
        e.PosY = src.position.y;
        e.PosZ = src.position.z;
        e.RotationX = src.euler.x;
        e.RotationY = src.euler.y;
        e.RotationZ = src.euler.z;
        e.Scale = child->localScale().x;
        e.isCoinRo = coin->IsLocked();
        e.isFriction = collider && collider->materialName() == kFrictionMaterial;
    }
    pieces.resize(n);
    next.resize(n);
    std::swap(sources_, sourcesSpare_);
    SaveWith(meter_ ? &*meter_ : nullptr);
}

void GameSave::WritePieces(engine::JsonWriter& w) const {
    w.Key("CoinInfos");
    if (!CoinInfos) {
        w.Null();
        return;
    }
    const std::vector<CoinInfo>& list = *CoinInfos;
    std::vector<PieceText>& next = textsSpare_;
    next.resize(list.size());
    size_t cursor = 0;
    w.BeginArray();
    for (size_t i = 0; i < list.size(); ++i) {
        const CoinInfo& c = list[i];
        PieceText* was =
            Match(texts_, cursor, [&c](const PieceText& p) { return p.from.SameStoredForm(c); });
        if (was) {
            w.Raw(was->text);
            std::swap(next[i], *was);
            continue;
        }
        const size_t start = w.size();
        c.Write(w);
        std::string_view text = w.view(start);
        if (!text.empty() && text.front() == ',')
            text.remove_prefix(1);
        next[i].text.assign(text);
        next[i].from = c;
    }
    w.EndArray();
    std::swap(texts_, textsSpare_);
}

void GameSave::WriteMembers(engine::JsonWriter& w) const {
    w.Key("GuideIndex").Int(GuideIndex);
    w.Key("IsOutOfCoinTip").Bool(IsOutOfCoinTip);
    w.Key("Level").Int(Level);
    w.Key("Xp").Float(Xp);
    w.Key("DropAmount").Int(DropAmount);
    w.Key("Timer").Int(Timer);
    w.Key("CoinAmount").Int(CoinAmount);
    w.Key("CashAmount").Float(CashAmount);
    w.Key("PropProgress").Int(PropProgress);
    w.Key("HammerCount").Int(HammerCount);
    w.Key("BombCount").Int(BombCount);
    w.Key("ShakeCount").Int(ShakeCount);
    w.Key("FlipCardCount").Int(FlipCardCount);
    w.Key("ScratchCardCount").Int(ScratchCardCount);
    w.Key("SpinWheelCount").Int(SpinWheelCount);
    w.Key("QuestIndex").Int(QuestIndex);
    w.Key("QuestTarget").Int(QuestTarget);
    w.Key("QuestProgress").Int(QuestProgress);
    WriteDate(w, "QuestTime", QuestTime);
    WriteDate(w, "OnlineTime", OnlineTime);
    WriteDate(w, "CollectTime", CollectTime);
    WriteList(w, "QuestInfos", QuestInfos);
    WritePieces(w);
    w.Key("LevelUpCoinAmount").Int(LevelUpCoinAmount);
    w.Key("ScratchCardCoin").Int(ScratchCardCoin);
    w.Key("SpinWheelCoin").Int(SpinWheelCoin);
    w.Key("SpinWheelCash").Int(SpinWheelCash);
    w.Key("FlipCardCoin").Int(FlipCardCoin);
    w.Key("FlipCardInfo");
    if (FlipCardInfo)
        FlipCardInfo->Write(w);
    else
        w.Null();
    WriteOwedCoins(w);
    w.Key("OwedCash").Float(OwedCash);
}

void GameSave::WriteOwedCoins(engine::JsonWriter& w) const {
    w.Key("OwedCoins").BeginObject();
    for (int i = 0; i < kMeterSources; ++i) {
        const auto source = static_cast<MeterSource>(i);
        if (source != MeterSource::LevelUp && OwedCoins[static_cast<size_t>(i)] != 0)
            w.Key(MeterCounts::Name(source)).Int(OwedCoins[static_cast<size_t>(i)]);
    }
    w.EndObject();
}

// An entry that cannot be read is logged and owes nothing; the rest of the
// record, and the other entries, read as stored.
void GameSave::ReadOwedCoins(arcade::JsonFields& f) {
    OwedCoins = {};
    const nlohmann::json* member = f.Member("OwedCoins");
    if (!member)
        return;
    if (!member->is_object()) {
        engine::Log::Warning("OwedCoins holds " + member->dump() +
                             ": not an object; nothing is owed");
        return;
    }
    for (const auto& [name, value] : member->items()) {
        const std::optional<MeterSource> source = MeterCounts::SourceNamed(name);
        auto amount = arcade::JsonFields::ToInt(value);
        if (!source || *source == MeterSource::LevelUp) {
            engine::Log::Warning("OwedCoins." + name + " names no source of owed coins; ignored");
        } else if (!amount) {
            engine::Log::Warning("OwedCoins." + name + " holds " + value.dump() + ": " +
                                 amount.error().message + "; nothing is owed for it");
        } else {
            OwedCoins[static_cast<size_t>(*source)] = amount.value();
        }
    }
}

void GameSave::ReadMembers(arcade::JsonFields& f) {
    // A member that does not read takes its first-run value (or the type's
    // zero where there is none), or the nearest valid one; counts and the
    // balance never read below zero.
    GameSave first{Unloaded{}};
    first.Init();
    constexpr int kNoLess = 0;
    f.IntOr("GuideIndex", GuideIndex, first.GuideIndex);
    f.BoolOr("IsOutOfCoinTip", IsOutOfCoinTip, first.IsOutOfCoinTip);
    f.IntOr("Level", Level, first.Level);
    f.FloatOr("Xp", Xp, first.Xp);
    f.IntOr("DropAmount", DropAmount, first.DropAmount);
    f.IntOr("Timer", Timer, first.Timer);
    f.IntOr("CoinAmount", CoinAmount, first.CoinAmount, kNoLess);
    f.FloatOr("CashAmount", CashAmount, first.CashAmount);
    f.IntOr("PropProgress", PropProgress, first.PropProgress);
    f.IntOr("HammerCount", HammerCount, first.HammerCount, kNoLess);
    f.IntOr("BombCount", BombCount, first.BombCount, kNoLess);
    f.IntOr("ShakeCount", ShakeCount, first.ShakeCount, kNoLess);
    f.IntOr("FlipCardCount", FlipCardCount, first.FlipCardCount, kNoLess);
    f.IntOr("ScratchCardCount", ScratchCardCount, first.ScratchCardCount, kNoLess);
    f.IntOr("SpinWheelCount", SpinWheelCount, first.SpinWheelCount, kNoLess);
    f.IntOr("QuestIndex", QuestIndex, first.QuestIndex);
    f.IntOr("QuestTarget", QuestTarget, first.QuestTarget);
    f.IntOr("QuestProgress", QuestProgress, first.QuestProgress);
    f.DateOr("QuestTime", QuestTime, first.QuestTime);
    f.DateOr("OnlineTime", OnlineTime, first.OnlineTime);
    f.DateOr("CollectTime", CollectTime, first.CollectTime);
    ReadList(f, "QuestInfos", QuestInfos, first.QuestInfos);
    ReadList(f, "CoinInfos", CoinInfos, first.CoinInfos);
    f.IntOr("LevelUpCoinAmount", LevelUpCoinAmount, 0, kNoLess);
    f.IntOr("ScratchCardCoin", ScratchCardCoin, 0, kNoLess);
    f.IntOr("SpinWheelCoin", SpinWheelCoin, 0, kNoLess);
    f.IntOr("SpinWheelCash", SpinWheelCash, 0, kNoLess);
    // Written by every save since the bonus games keep what they owe: its
    // absence marks an older record.
    constexpr int kAbsent = -1;
    FlipCardCoin = kAbsent;
    f.IntOr("FlipCardCoin", FlipCardCoin, 0, kNoLess);
    if (FlipCardCoin == kAbsent) {
        FlipCardCoin = 0;
        // Its count tallied every chip ever won, nearly all of them played;
        // the last may have been cut off, so one game stays owed.
        FlipCardCount = std::clamp(FlipCardCount, 0, 1);
    }
    ReadFlipCardGame(f, FlipCardInfo);
    ReadOwedCoins(f);
    f.FloatOr("OwedCash", OwedCash, 0.f);
}
