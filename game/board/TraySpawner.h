#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"
#include "framework/PoolBase.h"

namespace engine {
class Rigidbody;
class Template;
class Transform;
}  // namespace engine

class TrayPiece;
class QuestItemPiece;
class TrayCabinet;
class CoinLayouts;

// The owner of the tray: every piece on it is a child of this one object. It
// rebuilds the board from the save record, turns taps into paid drops, places
// special pieces, applies the props' physical effects, and lays out the
// stacked coin shapes and their lock.
class TraySpawner : public arcade::PoolBase {
public:
    static inline engine::Ref<TraySpawner> Instance;

    // Markers whose positions form the default board.
    engine::Ref<engine::Transform> CoinPos;
    // Quest item templates, by item number.
    std::vector<const engine::Template*> Items;
    std::vector<int> ItemProbability;
    const engine::Template* ef_wuti_particle = nullptr;
    // Every kind of piece that can be restored from the snapshot (pool names).
    std::vector<std::string> Coins;
    // Kinds a tap may drop on its special turns; index 10 is the gated piece.
    std::vector<std::string> OnClickCoins;
    // Friction material names used by the layouts and the restore.
    std::string highFrictionMaterial = "Cointriangle";
    std::string coinMaterial = "Coin";

    TraySpawner();
    ~TraySpawner() override;

    void PoolAwake() override;
    void Start() override;
    void Update() override;

    void LoadCoin();
    // Whether LoadCoin has laid the board: until then the spawner's children
    // are not the tray, and a save must keep the stored snapshot.
    bool BoardLoaded() const { return _boardLoaded; }

    // Index -1 draws a piece by the item weights (uniformly once every piece
    // is left out of them). Null for an index that names no item template.
    QuestItemPiece* CreateItem(int index, bool isCreatePs);
    // Rebuilds the item weights from the quest table: a piece whose count
    // has reached 19 is left out of them.
    void RebuildItemWeights();
    const std::vector<int>& ItemWeights() const { return _itemProbability; }
    void TestCreateItem() { CreateItem(-1, true); }
    void CreatePrize(const std::string& coinName);
    void CreateFeatureBigCoin();
    void CreateCoinBag();
    // `count` pieces of `type`, four a second; `spawned` hears how many each
    // round put on the tray, `callback` the end.
    engine::Routine CreateGoldType(int count, std::string type, std::function<void()> callback,
                                   std::function<void(int)> spawned = nullptr);
    void StartCreateGoldType(int count, const std::string& type, std::function<void()> callback);

    void Hammer();
    void Shake();
    void FeatureBigCoinShake();
    void CoinRotation();

    void AddRb(engine::Rigidbody* rb);
    void SetAllGold(bool b);

    // Layouts and the lock.
    void CoinAddRota(TrayPiece* coin);
    void DeskCoinUI();
    void CoinDeckUI(int shape);
    void CoinCircularUI();
    void CoinPyramidUI();
    void CoinSquareUI();
    void CoinTriangleUI();
    void DeCoinTriangleUI();
    void DeletePos();

    // The gated-piece draw of a special turn: the index into OnClickCoins.
    int DrawSpecial();
    // The same draw among `count` pieces for a player at puzzle `stage` and
    // `level`, on the shared generator; 0 when count is below 1.
    static int DrawSpecial(int count, int stage, int level);
    // The pieces a special turn may drop, by draw index (OnClickCoins of the
    // board's template); kGatedPiece stands only as the puzzle stage allows.
    static const std::vector<std::string>& SpecialPieces();
    static constexpr int kGatedPiece = 10;
    // Draws of the gated piece a special turn makes before it keeps it.
    static constexpr int kRedraws = 50;
    // Pieces dropped by taps this run.
    int OnClickCount() const { return _onClickCount; }
    // Counted for statistics: paid drops, pieces won and lost by pool name.
    int DroppedCount() const { return _dropped; }
    // The piece the last paid tap dropped.
    TrayPiece* LastDropped() const { return _lastDropped.Get(); }

    // Lays `count` plain coins flat in staggered layers on the tray in front
    // of the pusher, for measuring and watching a full board. Returns how many
    // were placed (fewer only if the pool yields none).
    int Fill(int count);

    // A piece from the pool under the spawner, initialised, at a world position.
    TrayPiece* Spawn(const std::string& poolName, const glm::vec3& world, bool armSound);

private:
    void TapAndIdle();
    void RestoreEntry(const struct CoinInfo& info);
    void RandomOrientation(engine::Transform* t);
    void AllVelocity(const glm::vec3& dv);
    void ShakeCabinetPausingPusher(float duration, float strength);

    // The stacked layouts and their lock live in their own class.
    std::unique_ptr<CoinLayouts> _layouts;

    std::map<std::string, std::string> _coins;
    unsigned _layer = 0;
    float _dis = 30.f;
    std::vector<int> _itemProbability;
    std::vector<engine::Ref<engine::Rigidbody>> _allRb;
    float _idleTime = 0.f;
    float _idleMaxTime = 5.f;
    engine::Ref<TrayCabinet> _casinoMachine;
    int _onClickCount = 0;
    int _dropped = 0;
    engine::Ref<TrayPiece> _lastDropped;
    bool _boardLoaded = false;
};
