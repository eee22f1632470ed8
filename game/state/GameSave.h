#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/DateTime.h"
#include "engine/scene/Ref.h"
#include "game/state/CoinInfo.h"
#include "game/state/FlipCardGame.h"
#include "game/state/PlayerMeter.h"
#include "game/state/QuestType.h"
#include "game/state/SaveInfo.h"

class TrayPiece;
namespace engine {
class Collider;
class Component;
class Transform;
}  // namespace engine

// The one save record of the game: balances, counters, the quest table and the
// snapshot of every piece on the tray, stored as JSON under "Game_Key_Info".
// Members are the stored JSON members, in stored order.
class GameSave : public arcade::SaveInfo {
public:
    // Loads the stored record, or fills first-run values when there is none
    // (or it cannot be read; the text is then kept aside).
    GameSave();

    int GuideIndex = 0;
    bool IsOutOfCoinTip = false;
    int Level = 0;
    float Xp = 0.f;
    int DropAmount = 0;
    int Timer = 0;
    int CoinAmount = 0;
    float CashAmount = 0.f;
    int PropProgress = 0;
    int HammerCount = 0;
    int BombCount = 0;
    int ShakeCount = 0;
    int FlipCardCount = 0;
    int ScratchCardCount = 0;
    int SpinWheelCount = 0;
    int QuestIndex = 0;
    int QuestTarget = 0;
    int QuestProgress = 0;
    engine::DateTime QuestTime;
    engine::DateTime OnlineTime;
    engine::DateTime CollectTime;
    std::optional<std::vector<QuestType>> QuestInfos;
    std::optional<std::vector<CoinInfo>> CoinInfos;
    // Level-up coins not yet credited: added with the level in the same save,
    // taken off as their coins land. A record without it owes nothing; a
    // negative value counts as nothing owed.
    int LevelUpCoinAmount = 0;
    // What the bonus games owe, stored with the spend of the ticket that
    // started them and cleared with the payment: the prize of a dealt
    // scratch card, of a spun wheel (doubled once its video is watched), the
    // flip-card coins still to drop onto the tray, and the flip-card game in
    // play. A record from before these members keeps at most one flip-card
    // ticket: its count used to tally every chip ever won.
    int ScratchCardCoin = 0;
    int SpinWheelCoin = 0;
    int SpinWheelCash = 0;
    int FlipCardCoin = 0;
    std::optional<FlipCardGame> FlipCardInfo;
    // Every other credit the game has shown and not yet paid: coins by where
    // they came from (stored as an object of the meter's source names, only
    // those owing), and cash. Each is owed in the save of what earned it, and
    // each chip that lands credits its share and takes it off in one save;
    // what a run ended on the way leaves is paid at the next start. Level-up
    // coins are LevelUpCoinAmount's, never here. A record without them owes
    // nothing; a negative amount counts as nothing owed.
    std::array<int, kMeterSources> OwedCoins{};
    float OwedCash = 0.f;

    // What is owed for `source`: LevelUpCoinAmount for level-ups.
    int& Owed(MeterSource source);
    // Every coin owed to the balance: the credits above, the level-ups' and
    // the bonus games' drawn prizes. Negative amounts count as none.
    int64_t OwedCoinTotal() const;

    // While one lives, saves wait and the last to end makes them one save,
    // so changes that belong together reach the store in one commit.
    class SaveHold {
    public:
        // A null record holds nothing.
        explicit SaveHold(GameSave* info);
        ~SaveHold();
        SaveHold(const SaveHold&) = delete;
        SaveHold& operator=(const SaveHold&) = delete;

    private:
        GameSave* info_;
    };

    void SetKey() override {}
    // Stamps OnlineTime, snapshots the tray, then stores the record and the
    // player's meter in one commit.
    void Save() override;

    // The player's meter, loaded from its own key with the record; not part
    // of the record's stored form.
    PlayerMeter& Meter() { return *meter_; }
    const PlayerMeter& Meter() const { return *meter_; }

    // Whether `text` reads as this record. Touches no store.
    static bool Readable(std::string_view text);

protected:
    void Init() override;
    void ResetMembers() override;
    void WriteMembers(engine::JsonWriter& w) const override;
    void ReadMembers(arcade::JsonFields& fields) override;

private:
    struct Unloaded {};
    // A record with zero values that reads nothing from the store.
    explicit GameSave(Unloaded) {}

    void WritePieces(engine::JsonWriter& w) const;
    void WriteOwedCoins(engine::JsonWriter& w) const;
    void ReadOwedCoins(arcade::JsonFields& f);

    int holds_ = 0;
    bool heldSave_ = false;

    // Most pieces rest between two saves. Each saved piece keeps the text it
    // was last written as, with the values it came from, and the scene
    // objects it was read from with the pose read at the transform's
    // version; both lists are in saved order and matched with a cursor that
    // steps over one removed piece.
    struct PieceText {
        CoinInfo from;
        std::string text;
    };
    mutable std::vector<PieceText> texts_;
    mutable std::vector<PieceText> textsSpare_;
    struct PieceSource {
        engine::Ref<engine::Transform> transform;
        // The object's component list as it was: its length and last entry.
        // Components are only appended or removed, so while both hold the
        // list is the same and the pointers below are alive.
        size_t componentCount = 0;
        engine::Ref<engine::Component> lastComponent;
        TrayPiece* coin = nullptr;
        const engine::Collider* collider = nullptr;
        uint64_t version = 0;
        glm::vec3 position{0.f};
        glm::vec3 euler{0.f};
        const std::string* className = nullptr;
    };
    std::vector<PieceSource> sources_;
    std::vector<PieceSource> sourcesSpare_;
    // Loaded by the public constructor only (the probe reads no store).
    std::optional<PlayerMeter> meter_;
};
