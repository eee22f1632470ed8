#include "game/state/Vo_SaveInfo.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/ClassName.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "framework/JsonFields.h"
#include "game/board/CoinRotation.h"
#include "game/board/Vo_Coin.h"
#include "game/board/Vo_CreateGold.h"

namespace {

void WriteDate(engine::JsonWriter& w, const char* name, const engine::DateTime& d) {
    w.Key(name).String(d.ToRoundTripString());
}

// A missing list is written as null and an empty one as [], a difference ReadList keeps.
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

template <typename T>
void ReadList(Zorl::JsonFields& f, const char* name, std::optional<std::vector<T>>& out) {
    const nlohmann::json* member = f.Member(name);
    if (!member) {
        // Null or absent: no list, the zero value of a fresh record.
        out.reset();
        return;
    }
    if (!member->is_array()) {
        f.Fail(std::string(name) + ": not an array");
        return;
    }
    // Filled on the side and moved into place at the end, so an entry that fails leaves the old
    // list untouched.
    std::vector<T> items;
    items.reserve(member->size());
    for (const auto& element : *member) {
        if (!element.is_object()) {
            f.Fail(std::string(name) + ": entry is not an object");
            return;
        }
        Zorl::JsonFields inner(element);
        T item;
        item.Read(inner);
        if (!inner.ok()) {
            f.Fail(std::string(name) + "." + inner.error());
            return;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

// A flip-card game that cannot be read is dropped, with a warning, rather
// than costing the whole record.
void ReadFlipCardGame(Zorl::JsonFields& f, std::optional<FlipCardGame>& out) {
    const nlohmann::json* member = f.Member("FlipCardInfo");
    out.reset();
    if (!member)
        return;
    if (member->is_object()) {
        Zorl::JsonFields inner(*member);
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
    // With A B C D before and A C D now, C is found one further on and D then right at the cursor.
    // At cursor 0, cursor - 1 wraps to the largest size_t and fails the bounds check. A missed
    // match costs only the reuse: the caller builds that entry afresh.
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

Vo_SaveInfo::Vo_SaveInfo() {
    Construct();
    // Until this line Save has no companion to store and passes null.
    meter_.emplace();
}

bool Vo_SaveInfo::Readable(std::string_view text) {
    // The text is tried on a throwaway record, so the running one keeps its values whatever the
    // text holds.
    Vo_SaveInfo probe{Unloaded{}};
    return probe.ReadText(text).ok();
}

void Vo_SaveInfo::Init() {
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

void Vo_SaveInfo::ResetMembers() {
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

int& Vo_SaveInfo::Owed(MeterSource source) {
    if (source == MeterSource::LevelUp)
        return LevelUpCoinAmount;
    return OwedCoins[static_cast<size_t>(source)];
}

int64_t Vo_SaveInfo::OwedCoinTotal() const {
    int64_t total = std::max(0, LevelUpCoinAmount);
    for (size_t i = 0; i < OwedCoins.size(); ++i)
        if (i != static_cast<size_t>(MeterSource::LevelUp))
            total += std::max(0, OwedCoins[i]);
    return total + std::max(0, ScratchCardCoin) + std::max(0, SpinWheelCoin);
}

Vo_SaveInfo::SaveHold::SaveHold(Vo_SaveInfo* info) : info_(info) {
    if (info_)
        ++info_->holds_;
}

Vo_SaveInfo::SaveHold::~SaveHold() {
    if (!info_ || --info_->holds_ > 0 || !info_->heldSave_)
        return;
    info_->heldSave_ = false;
    info_->Save();
}

void Vo_SaveInfo::Save() {
    if (holds_ > 0) {
        heldSave_ = true;
        return;
    }
    OnlineTime = engine::DateTime::Now();
    // Before the spawner has laid the board (the preload, a start flag, the
    // restore itself) its children are not the tray: the stored snapshot
    // stands as it was loaded.
    Vo_CreateGold* spawner = Vo_CreateGold::Instance.Get();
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
        Vo_Coin* coin = known ? was->coin : go->GetComponent<Vo_Coin>();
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

void Vo_SaveInfo::WritePieces(engine::JsonWriter& w) const {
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
        // Compared by stored form, not by identity, so a piece at rest, or another with the same
        // values, can reuse the text.
        PieceText* was =
            Match(texts_, cursor, [&c](const PieceText& p) { return p.from.SameStoredForm(c); });
        if (was) {
            // Written before the swap, which replaces the entry behind was with an older one from
            // the spare list.
            w.Raw(was->text);
            std::swap(next[i], *was);
            continue;
        }
        const size_t start = w.size();
        c.Write(w);
        // The writer may have put a separating comma in front of the entry. It is cut from the
        // kept text, so that the text fits any place in the array.
        std::string_view text = w.view(start);
        if (!text.empty() && text.front() == ',')
            text.remove_prefix(1);
        next[i].text.assign(text);
        // The copy is what the next save compares against.
        next[i].from = c;
    }
    w.EndArray();
    std::swap(texts_, textsSpare_);
}

void Vo_SaveInfo::WriteMembers(engine::JsonWriter& w) const {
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

void Vo_SaveInfo::WriteOwedCoins(engine::JsonWriter& w) const {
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
void Vo_SaveInfo::ReadOwedCoins(Zorl::JsonFields& f) {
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
        auto amount = Zorl::JsonFields::ToInt(value);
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

void Vo_SaveInfo::ReadMembers(Zorl::JsonFields& f) {
    f.Int("GuideIndex", GuideIndex);
    f.Bool("IsOutOfCoinTip", IsOutOfCoinTip);
    f.Int("Level", Level);
    f.Float("Xp", Xp);
    f.Int("DropAmount", DropAmount);
    f.Int("Timer", Timer);
    f.Int("CoinAmount", CoinAmount);
    f.Float("CashAmount", CashAmount);
    f.Int("PropProgress", PropProgress);
    f.Int("HammerCount", HammerCount);
    f.Int("BombCount", BombCount);
    f.Int("ShakeCount", ShakeCount);
    f.Int("FlipCardCount", FlipCardCount);
    f.Int("ScratchCardCount", ScratchCardCount);
    f.Int("SpinWheelCount", SpinWheelCount);
    f.Int("QuestIndex", QuestIndex);
    f.Int("QuestTarget", QuestTarget);
    f.Int("QuestProgress", QuestProgress);
    f.Date("QuestTime", QuestTime);
    f.Date("OnlineTime", OnlineTime);
    f.Date("CollectTime", CollectTime);
    ReadList(f, "QuestInfos", QuestInfos);
    ReadList(f, "CoinInfos", CoinInfos);
    f.Int("LevelUpCoinAmount", LevelUpCoinAmount);
    f.Int("ScratchCardCoin", ScratchCardCoin);
    f.Int("SpinWheelCoin", SpinWheelCoin);
    f.Int("SpinWheelCash", SpinWheelCash);
    // Written by every save since the bonus games keep what they owe: its
    // absence marks an older record.
    constexpr int kAbsent = -1;
    FlipCardCoin = kAbsent;
    f.Int("FlipCardCoin", FlipCardCoin);
    if (FlipCardCoin == kAbsent) {
        FlipCardCoin = 0;
        // Its count tallied every chip ever won, nearly all of them played;
        // the last may have been cut off, so one game stays owed.
        FlipCardCount = std::clamp(FlipCardCount, 0, 1);
    }
    ReadFlipCardGame(f, FlipCardInfo);
    ReadOwedCoins(f);
    f.Float("OwedCash", OwedCash);
}
