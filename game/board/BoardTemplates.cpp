#include "game/board/BoardTemplates.h"

#include <string>
#include <utility>

#include "engine/core/ClassName.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardShape.h"
#include "game/board/BoardVisuals.h"
#include "game/board/CornerCoin.h"
#include "game/board/EffectVisuals.h"
#include "game/board/EscapeZone.h"
#include "game/board/FrontWinZone.h"
#include "game/board/PusherPlate.h"
#include "game/board/SideLossZone.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/QuestCollection.h"

using engine::ColliderShape;
using engine::GameObject;
using L = BoardLayout;

namespace {

constexpr int kTouchLayer = 8;

GameObject* Part(GameObject& parent, const char* name, glm::vec3 localPos) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(localPos);
    return go;
}

// A static box between two corners, in the parent's frame.
GameObject* StaticBox(GameObject& parent, const char* name, glm::vec3 lo, glm::vec3 hi,
                      const char* material, bool trigger = false) {
    GameObject* go = Part(parent, name, (lo + hi) * 0.5f);
    auto* c = go->AddComponent<engine::Collider>(ColliderShape::Box(hi - lo));
    c->SetMaterial(material);
    c->SetTrigger(trigger);
    return go;
}

void DefinePhysics() {
    engine::Layers::Define(kTouchLayer, "TouchClickArea");
    auto& scene = engine::PhysicsScene::Main();
    // Friction combines by product: coin on tray 0.49, a locked coin 0.7.
    scene.DefineMaterial("Coin", {0.7f, 0.f, 0.05f});
    scene.DefineMaterial("Cointriangle", {1.0f, 0.f, 0.0f});
    scene.DefineMaterial("Tray", {0.7f, 0.f, 0.05f});
    scene.DefineMaterial("Pusher", {0.5f, 0.f, 0.f});
    scene.DefineMaterial("Glass", {0.2f, 0.f, 0.2f});
}

void BuildCabinet(GameObject& root) {
    auto* machine = root.AddComponent<TrayCabinet>();
    const BoardShape shape = BoardShape::Current();
    const float x0 = L::kCentreX - shape.halfWidth, x1 = L::kCentreX + shape.halfWidth;
    const float floorY = L::kFloorTopY;

    // The floor runs on under the pusher's whole stroke, and is thick enough
    // that a coin pressed by the plate is pushed back up, never through.
    StaticBox(root, "Tray", {x0, floorY - 1.0f, L::kCabinetBackZ}, {x1, floorY, L::kFrontZ},
              "Tray");
    // The scraper fills everything above the plate behind its face, its foot
    // a little into the plate's top (they never collide) so no coin can be
    // squeezed between them: coins riding back on the plate are held at its
    // face and fall off the plate's front, and nothing can get behind it.
    StaticBox(root, "BackWall", {x0, 0.58f, L::kCabinetBackZ}, {x1, 5.0f, -12.5f}, "Tray");
    // Up to the roof, so no piece thrown high can come to rest on its top.
    StaticBox(root, "BackWallTop", {x0, 5.0f, L::kCabinetBackZ}, {x1, L::kRoofY, -12.5f}, "Tray");

    // Glass all round: whatever is thrown up falls back into the cabinet.
    const glm::vec3 lo(-19.3f, -2.5f, L::kCabinetBackZ - 0.3f), hi(-8.7f, L::kRoofY, 1.5f);
    StaticBox(root, "GlassLeft", {lo.x - 0.2f, lo.y, lo.z}, {lo.x, hi.y, hi.z}, "Glass");
    StaticBox(root, "GlassRight", {hi.x, lo.y, lo.z}, {hi.x + 0.2f, hi.y, hi.z}, "Glass");
    StaticBox(root, "GlassBack", {lo.x, lo.y, lo.z - 0.2f}, {hi.x, hi.y, lo.z}, "Glass");
    StaticBox(root, "GlassFront", {lo.x, lo.y, hi.z}, {hi.x, hi.y, hi.z + 0.2f}, "Glass");
    StaticBox(root, "GlassRoof", {lo.x, hi.y, lo.z}, {hi.x, hi.y + 0.2f, hi.z}, "Glass");
    StaticBox(root, "Bottom", {lo.x, lo.y - 0.2f, lo.z}, {hi.x, lo.y, hi.z}, "Glass");

    // Taps are cast against this plate just under the tray's surface.
    GameObject* touch = StaticBox(root, "TouchClickArea", {x0, floorY - 0.2f, L::kTapMinZ},
                                  {x1, floorY - 0.02f, L::kFrontZ}, "Tray");
    touch->SetLayer(kTouchLayer);

    // Fixed side rails hold the pile along the pusher's stroke and the tray
    // in front of it; only the front corners are open to the gutters, so the
    // pile goes mostly over the front edge.
    for (const auto& [lx, hx] : {std::pair{x0 - 0.3f, x0}, std::pair{x1, x1 + 0.3f}})
        StaticBox(root, "SideRail", {lx, floorY - 1.0f, L::kCabinetBackZ},
                  {hx, shape.sideRailTopY, shape.sideRailFrontZ}, "Glass");
    // Side gutters lose pieces, all the way to the front glass; the front box
    // sits higher, so where a widened box covers a gutter it wins first.
    StaticBox(root, "CoinDeathLeft", {lo.x, -2.0f, lo.z}, {x0, -0.6f, hi.z}, "", true)
        ->AddComponent<SideLossZone>();
    StaticBox(root, "CoinDeathRight", {x1, -2.0f, lo.z}, {hi.x, -0.6f, hi.z}, "", true)
        ->AddComponent<SideLossZone>();
    // Anything that reaches the bottom without passing a volume escaped.
    StaticBox(root, "Escape", {lo.x, lo.y, lo.z}, {hi.x, -2.1f, hi.z}, "", true)
        ->AddComponent<EscapeZone>();

    // The box in front of the edge wins pieces; widening it (x scale 0.3
    // instead of 0.16) also covers the front corners of the gutters.
    GameObject* box = Part(root, "Box", {L::kCentreX, 0.f, 0.f});
    box->transform()->SetLocalScale(glm::vec3(0.16f));
    {
        const float s = 1.f / 0.16f;
        GameObject* catcher = Part(*box, "CoinCatcher", glm::vec3(0.f, -0.975f, -0.5f) * s);
        auto* c = catcher->AddComponent<engine::Collider>(
            ColliderShape::Box(glm::vec3(2.f * shape.halfWidth, 1.25f, 4.0f) * s));
        c->SetTrigger(true);
        catcher->AddComponent<FrontWinZone>();
    }
    machine->_box = engine::Ref<engine::Transform>(box->transform());

    // Side walls, lowered out of sight until a feature raises them.
    GameObject* wall = Part(root, "Wall", {0.f, -15.86f, 0.f});
    for (float x : {x0 - 0.15f, x1 + 0.15f}) {
        GameObject* w = Part(*wall, "SideWall", {x, 6.2f, (L::kBackZ + L::kFrontZ) * 0.5f});
        w->AddComponent<engine::Collider>(ColliderShape::Box({0.3f, 2.0f, L::kFrontZ - L::kBackZ}))
            ->SetMaterial("Glass");
        w->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    }
    machine->_wall = engine::Ref<engine::Transform>(wall->transform());

    // The plate clears the floor by a hair so it never wedges a coin into it.
    GameObject* pusher =
        Part(root, "PushGoldWall",
             {L::kCentreX, floorY + 0.02f + L::kPusherHeight * 0.5f, L::kPusherRestZ});
    pusher
        ->AddComponent<engine::Collider>(
            ColliderShape::Box({L::kPusherWidth, L::kPusherHeight, L::kPusherDepth}))
        ->SetMaterial("Pusher");
    auto* prb = pusher->AddComponent<engine::Rigidbody>();
    prb->SetKinematic(true);
    prb->SetMass(50.f);
    pusher->AddComponent<PusherPlate>();

    GameObject* tap = Part(root, "TapHere", {L::kCentreX, 1.0f, -11.4f});
    tap->SetActive(false);
    machine->_tapHere = engine::Ref<GameObject>(tap);

    BoardTemplates::AddSlotCatcher(root);
    BoardVisuals::Cabinet(root);
    // The inert prototype needs no machine of its own; a live cabinet gets one.
    if (!root.isAsset())
        if (const engine::Template* slots = engine::Resources::Load("Prefabs/Game/Vo_BoardSlots"))
            slots->Instantiate(root.transform());
}

// A piece: its own collider (tagged for the volumes), a rigid body, and the
// piece component.
template <typename T>
void Piece(GameObject& root, float radius, float thickness, const char* sound = nullptr) {
    root.SetTag("CoinTrigger");
    root.AddComponent<engine::Collider>(ColliderShape::Coin(radius, thickness))
        ->SetMaterial("Coin");
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(1.f);
    T* piece = root.AddComponent<T>();
    if (sound)
        piece->PlayEffectMusic = sound;
    BoardVisuals::Piece(root, engine::ClassNameOf<T>());
}

void BuildSpawner(GameObject& root) {
    root.transform()->SetLocalPosition({L::kSpawnerX, 0.f, L::kSpawnerZ});
    auto* spawner = root.AddComponent<TraySpawner>();
    // The markers' world positions are the local positions of the default
    // board's coins, so their holder sits at the world origin.
    GameObject* markers = Part(root, "CoinPos", {-L::kSpawnerX, 0.f, -L::kSpawnerZ});
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const float x = -2.7f + 0.9f * c + (r % 2 ? 0.45f : 0.f);
            if (x > 2.8f)
                continue;
            Part(*markers, "Marker", {x, -0.2f, -3.4f - 0.95f * r});
        }
    }
    // Inactive: the board is the spawner's active children.
    markers->SetActive(false);
    spawner->CoinPos = engine::Ref<engine::Transform>(markers->transform());
    spawner->Coins = {
        "Vo_Coin",           "Vo_Coin4Coner",       "Vo_ChipFlipCards",      "Vo_ChipScratchCard",
        "Vo_ChipSpinWheel",  "Vo_FeatureBigCoin",   "Vo_FeatureBigCoinChip", "Vo_FeatureBonus",
        "Vo_FeatureCash",    "Vo_FeatureCoinBag",   "Vo_FeatureEventChip",   "Vo_FeatureEventChipB",
        "Vo_FeatureExp",     "Vo_FeatureHugeBlast", "Vo_FeatureJackpot",     "Vo_FeatureMegaDozer",
        "Vo_FeaturePowerUp", "Vo_FeaturePrize",     "Vo_FeaturePush",        "Vo_Featuretournament",
        "Vo_FeatureWall"};
    spawner->OnClickCoins = TraySpawner::SpecialPieces();
    for (int i = 0; i < QuestCollection::PieceCount(); ++i) {
        const engine::Template* item = engine::Resources::Load("Items/Item" + std::to_string(i));
        spawner->Items.push_back(item);
        spawner->ItemProbability.push_back(QuestCollection::PieceAt(i)->weight);
    }
    spawner->ef_wuti_particle = engine::Resources::Load("Effects/ef_wuti_particle");
}

}  // namespace

void BoardTemplates::RegisterCabinet() {
    DefinePhysics();
    engine::Resources::Register("Prefabs/Game/Vo_CasinoMachine", BuildCabinet);
    engine::Resources::Register("Prefabs/Game/Vo_CreateGold", BuildSpawner);
    for (int i = 0; i < QuestCollection::PieceCount(); ++i) {
        // Quest items are plain templates: the spawner attaches their piece.
        engine::Resources::Register("Items/Item" + std::to_string(i), [i](GameObject& root) {
            root.SetTag("CoinTrigger");
            root.AddComponent<engine::Collider>(ColliderShape::Box({0.8f, 0.4f, 0.8f}))
                ->SetMaterial("Coin");
            root.AddComponent<engine::Rigidbody>()->SetMass(1.2f);
            BoardVisuals::Item(root, i);
        });
    }
    engine::Resources::Register("Effects/ef_wuti_particle", EffectVisuals::ItemGlitter);
}

void BoardTemplates::RegisterPieces() {
    engine::Resources::Register("Prefabs/Game/Vo_Coin", [](GameObject& root) {
        Piece<TrayPiece>(root, L::kCoinRadius, L::kCoinThickness);
    });
    engine::Resources::Register("Prefabs/Game/Vo_Coin4Coner", [](GameObject& root) {
        Piece<CornerCoin>(root, L::kCoinRadius, L::kCoinThickness);
    });
}
