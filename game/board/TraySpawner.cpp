#include "game/board/TraySpawner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "framework/CheckClickUIObj.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/board/BoardLayout.h"
#include "game/board/CoinLayouts.h"
#include "game/board/CoinRotation.h"
#include "game/board/PusherPlate.h"
#include "game/board/QuestItemPiece.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TrayPiece.h"
#include "game/state/GameScreens.h"
#include "game/state/GameSession.h"
#include "game/state/PuzzleStage.h"

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Far outside the cabinet; a snapshot entry there is damaged, not a piece.
bool InsideCabinet(const glm::vec3& p) {
    return p.x > -40.f && p.x < 12.f && p.y > -10.f && p.y < 20.f && p.z > -40.f && p.z < 20.f;
}

}  // namespace

TraySpawner::TraySpawner() : _layouts(std::make_unique<CoinLayouts>(*this)) {}
TraySpawner::~TraySpawner() = default;

void TraySpawner::PoolAwake() {
    _dis = 30.f;
    const int layer = engine::Layers::NameToLayer("TouchClickArea");
    _layer = layer < 0 ? 0u : (1u << layer);
    _casinoMachine =
        engine::Ref<TrayCabinet>(arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false));
    Instance = engine::Ref<TraySpawner>(this);
    for (const std::string& name : Coins)
        _coins.emplace(name, name);
    RebuildItemWeights();
}

void TraySpawner::RebuildItemWeights() {
    _itemProbability.clear();
    GameSession* mgr = GameSession::Existing();
    const auto* quests =
        mgr && mgr->Info && mgr->Info->QuestInfos ? &*mgr->Info->QuestInfos : nullptr;
    for (size_t i = 0; i < ItemProbability.size(); ++i) {
        bool full = false;
        if (quests && i / 3 < quests->size()) {
            const auto& counts = (*quests)[i / 3].Count;
            full = counts && i % 3 < counts->size() && (*counts)[i % 3] >= 19;
        }
        if (!full)
            for (int n = 0; n < ItemProbability[i]; ++n)
                _itemProbability.push_back(static_cast<int>(i));
    }
}

void TraySpawner::Start() {
    LoadCoin();
}

TrayPiece* TraySpawner::Spawn(const std::string& poolName, const glm::vec3& world, bool armSound) {
    auto* coin = dynamic_cast<TrayPiece*>(arcade::PoolMgr::GetPoolPre(poolName, transform(), true));
    if (!coin)
        return nullptr;
    if (armSound)
        coin->SetEffectMusic();
    coin->transform()->SetPosition(world);
    return coin;
}

void TraySpawner::LoadCoin() {
    GameSession* mgr = GameSession::Existing();
    const auto* infos = mgr && mgr->Info && mgr->Info->CoinInfos ? &*mgr->Info->CoinInfos : nullptr;
    if (infos && !infos->empty()) {
        // A copy: restoring pieces saves the record, which rewrites the list.
        const std::vector<CoinInfo> snapshot = *infos;
        for (const CoinInfo& info : snapshot)
            RestoreEntry(info);
        _boardLoaded = true;
        return;
    }
    _boardLoaded = true;
    if (!CoinPos)
        return;
    for (engine::Transform* marker : CoinPos->children()) {
        auto* coin =
            dynamic_cast<TrayPiece*>(arcade::PoolMgr::GetPoolPre("Vo_Coin", transform(), true));
        if (coin)
            coin->transform()->SetLocalPosition(marker->position());
    }
}

int TraySpawner::Fill(int count) {
    // Layers of seven across at the layouts' pitch: seven rows on the floor
    // between the pusher's face at rest and the front edge, three on the
    // plate's top in front of the scraper. Every other layer sits half a
    // pitch over so the coins nest.
    constexpr int kAcross = 7;
    constexpr int kFloorRows = 7;
    constexpr int kPlateRows = 3;
    constexpr int kPerLayer = kAcross * (kFloorRows + kPlateRows);
    constexpr float kPitch = 0.9f;
    constexpr float kLayer = BoardLayout::kCoinThickness + 0.01f;
    constexpr float kPlateTopY = BoardLayout::kFloorTopY + 0.02f + BoardLayout::kPusherHeight;
    int laid = 0;
    for (int i = 0; i < count; ++i) {
        const int layer = i / kPerLayer;
        const int col = i % kAcross;
        const int row = (i % kPerLayer) / kAcross;
        const bool odd = layer % 2 == 1;
        const float across = odd ? (col == kAcross - 1 ? -3.5f : static_cast<float>(col) - 2.5f)
                                 : static_cast<float>(col) - 3.f;
        const bool onPlate = row >= kFloorRows;
        const float along =
            static_cast<float>(onPlate ? row - kFloorRows : row) + (odd ? 0.5f : 0.f);
        const float z = onPlate ? -12.1f + std::min(along, 2.f) * kPitch : -8.8f + along * kPitch;
        const float base = onPlate ? kPlateTopY : BoardLayout::kFloorTopY;
        const glm::vec3 at(
            BoardLayout::kCentreX + across * kPitch,
            base + 0.5f * BoardLayout::kCoinThickness + 0.01f + static_cast<float>(layer) * kLayer,
            z);
        if (TrayPiece* coin = Spawn("Vo_Coin", at, false)) {
            coin->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
            ++laid;
        }
    }
    return laid;
}

void TraySpawner::RestoreEntry(const CoinInfo& info) {
    const glm::vec3 pos(info.PosX, info.PosY, info.PosZ);
    const glm::vec3 euler(info.RotationX, info.RotationY, info.RotationZ);
    if (!Finite(pos) || !Finite(euler) || !std::isfinite(info.Scale) || info.Scale <= 0.01f ||
        info.Scale > 10.f || !InsideCabinet(pos)) {
        engine::Log::Warning("board snapshot: skipped a " + info.Type + " with impossible values");
        return;
    }
    if (info.Type == "Vo_Item") {
        if (info.Index < 0 || static_cast<size_t>(info.Index) >= Items.size()) {
            engine::Log::Warning("board snapshot: skipped a quest item with unknown index " +
                                 std::to_string(info.Index));
            return;
        }
        QuestItemPiece* item = CreateItem(info.Index, false);
        if (!item)
            return;
        item->transform()->SetPosition(pos);
        item->transform()->SetEulerAngles(euler);
        item->transform()->SetLocalScale(glm::vec3(info.Scale));
        return;
    }
    auto it = _coins.find(info.Type);
    if (it == _coins.end()) {
        engine::Log::Warning("board snapshot: no template for a piece of type '" + info.Type + "'");
        return;
    }
    auto* coin =
        dynamic_cast<TrayPiece*>(arcade::PoolMgr::GetPoolPre(it->second, transform(), false));
    if (!coin)
        return;
    coin->transform()->SetPosition(pos);
    if (info.isCoinRo)
        coin->gameObject()->AddComponent<::CoinRotation>();
    if (info.isFriction)
        if (auto* c = coin->collider())
            c->SetMaterial(highFrictionMaterial);
    coin->transform()->SetEulerAngles(euler);
    coin->transform()->SetLocalScale(glm::vec3(info.Scale));
}

void TraySpawner::Update() {
    TapAndIdle();
}

int TraySpawner::DrawSpecial() {
    GameSession* mgr = GameSession::Existing();
    const int level = mgr && mgr->Info ? mgr->Info->Level : 1;
    return DrawSpecial(static_cast<int>(OnClickCoins.size()), PuzzleStage::Current(), level);
}

int TraySpawner::DrawSpecial(int count, int stage, int level) {
    int c = engine::Random::Range(0, count);
    const int roll = engine::Random::Range(0, 100);
    if (c != kGatedPiece)
        return c;
    if (PuzzleStage::PrizeStands(stage, level, roll))
        return kGatedPiece;
    for (int draws = 1; draws < kRedraws && c == kGatedPiece; ++draws)
        c = engine::Random::Range(0, count);
    return c;
}

const std::vector<std::string>& TraySpawner::SpecialPieces() {
    static const std::vector<std::string> kPieces = {
        "Vo_FeatureBonus",     "Vo_FeatureCash",     "Vo_FeatureExp",    "Vo_FeatureWall",
        "Vo_FeatureCoinBag",   "Vo_ChipScratchCard", "Vo_ChipSpinWheel", "Vo_FeaturePush",
        "Vo_FeaturePowerUp",   "Vo_FeatureJackpot",  "Vo_FeaturePrize",  "Vo_FeatureMegaDozer",
        "Vo_FeatureHugeBlast", "Vo_FeatureEventChip"};
    return kPieces;
}

void TraySpawner::TapAndIdle() {
    // A press on the interface must not reach the tray.
    if ((engine::Input::GetMouseButtonDown() || engine::Input::GetKey('e')) &&
        !arcade::CheckClickUIObj::CheckGuiRaycastObjects()) {
        engine::Camera* cam = engine::Camera::Main();
        if (cam) {
            const engine::Ray ray =
                cam->ScreenPointToRay(engine::Input::mousePosition(), engine::Input::screenSize());
            auto hit =
                engine::PhysicsScene::Main().Raycast(ray.origin, ray.direction, _dis, _layer);
            if (hit) {
                GameSession* mgr = GameSession::Instance();
                if (!mgr->AddCoin(-1, glm::vec3(0.f), MeterSource::Front)) {
                    GameScreens::Get().OutOfCoins();
                } else {
                    std::string piece;
                    if (_onClickCount % 10 == 0 && !OnClickCoins.empty()) {
                        piece = OnClickCoins[static_cast<size_t>(DrawSpecial())];
                    } else if (_onClickCount >= 40) {
                        _onClickCount = 0;
                        piece = "Vo_ChipFlipCards";
                    } else {
                        piece = "Vo_Coin";
                    }
                    const glm::vec3 at(hit->point.x, 1.3f, std::min(hit->point.z, -10.5f));
                    if (TrayPiece* dropped = Spawn(piece, at, true)) {
                        ++_dropped;
                        _lastDropped = engine::Ref<TrayPiece>(dropped);
                    }
                    _idleTime = 0.f;
                    if (_casinoMachine)
                        _casinoMachine->SetTapHere(false);
                    ++_onClickCount;
                    if (mgr->Info->GuideIndex == 1) {
                        mgr->Info->GuideIndex = 2;
                        mgr->Info->Save();
                        GameScreens::Get().GuideTapped();
                    }
                }
            }
        }
    }
    DeletePos();
    if (_idleTime < _idleMaxTime) {
        _idleTime += engine::Time::DeltaTime();
    } else if (_casinoMachine) {
        _casinoMachine->SetTapHere(true);
    }
}

QuestItemPiece* TraySpawner::CreateItem(int index, bool isCreatePs) {
    if (Items.empty())
        return nullptr;
    if (index == -1) {
        // Pieces the player still needs come up more often than finished ones.
        const int weighted = static_cast<int>(_itemProbability.size());
        index = weighted > 0
                    ? _itemProbability[static_cast<size_t>(engine::Random::Range(0, weighted))]
                    : engine::Random::Range(0, static_cast<int>(Items.size()));
    }
    if (index < 0 || static_cast<size_t>(index) >= Items.size() ||
        !Items[static_cast<size_t>(index)])
        return nullptr;
    engine::GameObject* go = Items[static_cast<size_t>(index)]->Instantiate(transform());
    auto* item = go->AddComponent<QuestItemPiece>();
    item->SetPoolStr("Vo_Item");
    item->PoolAwake();
    if (ef_wuti_particle)
        ef_wuti_particle->Instantiate(go->transform());
    go->transform()->SetLocalPosition(glm::vec3(0.f, 5.f, -10.f));
    item->Index = index;
    if (isCreatePs) {
        const glm::vec3 p = go->transform()->position();
        if (arcade::PoolBase* e = arcade::PoolMgr::GetPoolPre("Vo_ef_wuti_appear", nullptr, true))
            e->transform()->SetPosition(glm::vec3(p.x, 0.f, p.z));
        arcade::MusicUtil::Instance()->PlayEffectMusic("coin_box_gift_out", false, false);
    }
    return item;
}

void TraySpawner::CreatePrize(const std::string& coinName) {
    const glm::vec3 at(engine::Random::Range(-15.f, -13.f), engine::Random::Range(3.f, 5.f),
                       engine::Random::Range(-8.f, -5.f));
    Spawn(coinName, at, true);
}

void TraySpawner::CreateFeatureBigCoin() {
    const float x = engine::Random::Range(-15.f, -13.f);
    const float z = engine::Random::Range(-8.5f, -6.f);
    Spawn("Vo_FeatureBigCoin", glm::vec3(x, 6.8f, z), false);
}

void TraySpawner::CreateCoinBag() {
    for (int i = 0; i < 5; ++i)
        Spawn("Vo_Coin", glm::vec3(-12.f - i, 3.f + 0.3f * i, -11.5f), false);
    for (int i = 0; i < 5; ++i)
        Spawn("Vo_Coin", glm::vec3(-12.f - i, 4.5f - 0.3f * i, -10.5f), false);
}

engine::Routine TraySpawner::CreateGoldType(int count, std::string type,
                                            std::function<void()> callback,
                                            std::function<void(int)> spawned) {
    engine::Log::Debug(std::to_string(count) + " " + std::to_string(count % 4));
    // A round every second from the start; a round that falls due while the
    // game is paused is tried again a second later.
    for (int round = 0; round < count / 4;) {
        GameSession* mgr = GameSession::Existing();
        if (!(mgr && mgr->IsPause)) {
            for (int j = 0; j < 4; ++j)
                Spawn(type, glm::vec3(-12.5f - j, 3.f, -12.f), false);
            ++round;
            if (spawned)
                spawned(4);
        }
        co_await engine::Wait(1.f);
    }
    const int left = count % 4;
    for (int j = 0; j < left; ++j) {
        float x = -14.f;
        if (left == 2)
            x = -13.5f - j;
        if (left == 3)
            x = -13.f - j;
        Spawn(type, glm::vec3(x, 3.f, -12.f), false);
    }
    if (spawned && left > 0)
        spawned(left);
    if (callback)
        callback();
}

void TraySpawner::StartCreateGoldType(int count, const std::string&, std::function<void()>) {
    StartCoroutine(CreateGoldType(count, "Vo_Coin", nullptr));
}

void TraySpawner::RandomOrientation(engine::Transform* t) {
    const float x = engine::Random::Range(-45.f, 46.f);
    const float y = engine::Random::Range(-270.f, 271.f);
    const float z = engine::Random::Range(-45.f, 46.f);
    t->SetEulerAngles(glm::vec3(x, y, z));
}

void TraySpawner::AllVelocity(const glm::vec3& dv) {
    for (engine::Transform* child : transform()->children()) {
        // Pieces back in their pools are not on the tray.
        if (!child->gameObject()->activeInHierarchy())
            continue;
        if (auto* rb = child->gameObject()->GetComponent<engine::Rigidbody>()) {
            rb->WakeUp();
            rb->AddVelocity(dv);
        }
    }
}

void TraySpawner::ShakeCabinetPausingPusher(float duration, float strength) {
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    if (pusher)
        pusher->Pause(true);
    if (!_casinoMachine)
        return;
    engine::Ref<PusherPlate> push(pusher);
    _casinoMachine->Shake(duration, strength, [push] {
        if (push)
            push->Pause(false);
    });
}

void TraySpawner::Hammer() {
    engine::Ref<TraySpawner> self(this);
    arcade::DoTweenTimerTool::DoTweenTimer(
        0.3f,
        [self] {
            TraySpawner* s = self.Get();
            if (!s)
                return;
            s->AllVelocity(glm::vec3(0.f, 6.f, 0.f));
            for (engine::Transform* child : s->transform()->children())
                if (child->gameObject()->activeInHierarchy())
                    s->RandomOrientation(child);
            s->ShakeCabinetPausingPusher(0.5f, 0.1f);
        },
        0);
}

void TraySpawner::Shake() {
    AllVelocity(glm::vec3(0.f, 0.f, 2.f));
    ShakeCabinetPausingPusher(1.f, 0.3f);
}

void TraySpawner::FeatureBigCoinShake() {
    AllVelocity(glm::vec3(0.f, 2.f, 0.f));
    ShakeCabinetPausingPusher(0.5f, 0.2f);
}

void TraySpawner::CoinRotation() {
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeInHierarchy())
            RandomOrientation(child);
}

void TraySpawner::AddRb(engine::Rigidbody* rb) {
    if (rb)
        _allRb.emplace_back(rb);
}

void TraySpawner::SetAllGold(bool b) {
    for (auto& ref : _allRb)
        if (engine::Rigidbody* rb = ref.Get())
            rb->SetKinematic(b);
}

void TraySpawner::CoinAddRota(TrayPiece* coin) {
    _layouts->CoinAddRota(coin);
}
void TraySpawner::DeskCoinUI() {
    _layouts->DeskCoinUI();
}
void TraySpawner::CoinDeckUI(int shape) {
    _layouts->CoinDeckUI(shape);
}
void TraySpawner::CoinCircularUI() {
    _layouts->CoinCircularUI();
}
void TraySpawner::CoinPyramidUI() {
    _layouts->CoinPyramidUI();
}
void TraySpawner::CoinSquareUI() {
    _layouts->CoinSquareUI();
}
void TraySpawner::CoinTriangleUI() {
    _layouts->CoinTriangleUI();
}
void TraySpawner::DeCoinTriangleUI() {
    _layouts->DeCoinTriangleUI();
}
void TraySpawner::DeletePos() {
    _layouts->DeletePos();
}
