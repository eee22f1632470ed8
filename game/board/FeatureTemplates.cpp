#include <string>

#include "engine/core/ClassName.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/ColliderShape.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Text.h"
#include "game/board/BigCoinChip.h"
#include "game/board/BigCoinPiece.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardTemplates.h"
#include "game/board/BoardVisuals.h"
#include "game/board/BombBlastZone.h"
#include "game/board/BonusPiece.h"
#include "game/board/CardClickEffect.h"
#include "game/board/Cash.h"
#include "game/board/CashPiece.h"
#include "game/board/CatchRewardEffect.h"
#include "game/board/CoinBag.h"
#include "game/board/CoinShower.h"
#include "game/board/CoinWall.h"
#include "game/board/DroppedBomb.h"
#include "game/board/EffectVisuals.h"
#include "game/board/EventChip.h"
#include "game/board/ExperiencePiece.h"
#include "game/board/FlipCardChip.h"
#include "game/board/HammerVisual.h"
#include "game/board/HugeBlast.h"
#include "game/board/HugeBlastPiece.h"
#include "game/board/ItemAppearEffect.h"
#include "game/board/JackpotPiece.h"
#include "game/board/MegaCoin.h"
#include "game/board/MegaDozerPiece.h"
#include "game/board/PowerUpPiece.h"
#include "game/board/PushAttack.h"
#include "game/board/PushPiece.h"
#include "game/board/QuestPrizePiece.h"
#include "game/board/ScratchCardChip.h"
#include "game/board/SecondEventChip.h"
#include "game/board/SpinWheelChip.h"
#include "game/board/TournamentPiece.h"
#include "game/board/WallPiece.h"
#include "game/board/Xp.h"
#include "game/state/GameScreens.h"

namespace {

constexpr const char* kFolder = "Prefabs/Game/";

// The big coin is twice as wide and half as thick again as a plain coin.
constexpr float kBigCoinRadius = 2.f * BoardLayout::kCoinRadius;
constexpr float kBigCoinThickness = 1.5f * BoardLayout::kCoinThickness;

// The bomb's body and the reach of its blast.
constexpr float kBombRadius = 0.35f;
constexpr float kBombForceRadius = 2.f;

template <typename T>
std::string PathOf() {
    return kFolder + engine::ClassNameOf<T>();
}

int DefaultLayer() {
    const int layer = engine::Layers::NameToLayer("Default");
    return layer < 0 ? 0 : layer;
}

// A body of mass 1 on the default layer with a "Coin" collider of `shape`.
void AddBody(engine::GameObject& root, const engine::ColliderShape& shape) {
    root.SetLayer(DefaultLayer());
    root.AddComponent<engine::Rigidbody>()->SetMass(1.f);
    root.AddComponent<engine::Collider>(shape)->SetMaterial("Coin");
}

// A piece on the tray: its component, a tagged body.
template <typename T>
void Piece(const engine::ColliderShape& shape) {
    engine::Resources::Register(PathOf<T>(), [shape](engine::GameObject& root) {
        root.AddComponent<T>()->IsSole = false;
        root.SetTag("CoinTrigger");
        AddBody(root, shape);
        BoardVisuals::Piece(root, engine::ClassNameOf<T>());
    });
}

template <typename T>
void CoinLike() {
    Piece<T>(engine::ColliderShape::Coin(BoardLayout::kCoinRadius, BoardLayout::kCoinThickness));
}

// A decorative effect: its component, and for those shown on the HUD a glow,
// an emoji and a word (the table's text of `key`) that pop in and fade over
// the effect's time; those shown on the board get their particles from
// `world`.
struct EffectLook {
    const char* emoji = nullptr;
    const char* word = "";
    const char* key = "";
    glm::vec4 glow{1.f, 0.8f, 0.3f, 0.6f};
    float size = 220.f;
    void (*world)(engine::GameObject&) = nullptr;
    // Seconds its pop shows, 0 for the effect's whole time.
    float popSeconds = 0.f;
    // Off for an effect shown on a page rather than where a piece fell.
    bool keepClear = true;
};

template <typename T>
void Effect(EffectLook look = {}) {
    engine::Resources::Register(PathOf<T>(), [look](engine::GameObject& root) {
        root.SetLayer(DefaultLayer());
        T* effect = root.AddComponent<T>();
        effect->IsSole = false;
        if (look.emoji)
            GameScreens::Get().DressEffect(
                root, look.emoji, look.word, look.key, look.glow, look.size,
                look.popSeconds > 0.f ? look.popSeconds : effect->Lifetime(), look.keepClear);
        if (look.world)
            look.world(root);
    });
}

}  // namespace

void BoardTemplates::RegisterFeatures() {
    CoinLike<BonusPiece>();
    CoinLike<ExperiencePiece>();
    CoinLike<CashPiece>();
    CoinLike<WallPiece>();
    CoinLike<JackpotPiece>();
    CoinLike<CoinBag>();
    CoinLike<QuestPrizePiece>();
    CoinLike<PushPiece>();
    CoinLike<PowerUpPiece>();
    CoinLike<FlipCardChip>();
    CoinLike<ScratchCardChip>();
    CoinLike<SpinWheelChip>();
    CoinLike<BigCoinChip>();
    CoinLike<MegaDozerPiece>();
    CoinLike<HugeBlastPiece>();
    CoinLike<TournamentPiece>();
    CoinLike<EventChip>();
    CoinLike<SecondEventChip>();

    engine::Resources::Register(PathOf<BigCoinPiece>(), [](engine::GameObject& root) {
        root.AddComponent<BigCoinPiece>()->IsSole = false;
        root.SetTag("CoinTrigger");
        AddBody(root, engine::ColliderShape::Coin(kBigCoinRadius, kBigCoinThickness));
        engine::GameObject::Create("Trail", root.transform());
        BoardVisuals::Piece(root, engine::ClassNameOf<BigCoinPiece>());
    });

    Effect<Cash>({"\U0001F4B5", "CASH!", "effect_cash", {0.4f, 0.95f, 0.5f, 0.6f}});
    Effect<MegaCoin>(
        {"\U0001FA99", "MEGA COIN!", "effect_mega_coin", {1.f, 0.8f, 0.3f, 0.7f}, 300.f});
    Effect<Xp>({"\u2B50", "+50 XP", "effect_xp", {0.3f, 0.8f, 1.f, 0.6f}});
    Effect<CoinWall>({"\U0001FA99", "", "", {1.f, 0.8f, 0.3f, 0.5f}, 160.f});
    Effect<CoinShower>({"\u2728", "", "", {1.f, 0.85f, 0.4f, 0.55f}, 200.f});
    Effect<HugeBlast>({"\U0001F4A5", "", "", {1.f, 0.5f, 0.2f, 0.6f}, 240.f});
    Effect<PushAttack>({"\U0001F3B0", "SPIN!", "effect_spin", {0.7f, 0.45f, 1.f, 0.6f}});
    Effect<CatchRewardEffect>({.world = &EffectVisuals::Reward});
    Effect<ItemAppearEffect>({.world = &EffectVisuals::ItemAppear});
    // A short sparkle where the card was pressed.
    Effect<CardClickEffect>(
        {"\u2728", "", "", {1.f, 0.85f, 0.4f, 0.75f}, 240.f, nullptr, 0.6f, false});
}

void BoardTemplates::RegisterProps() {
    // The bomb is not a piece: it carries no "CoinTrigger" tag, so neither the
    // catchers nor its own blast take it for one.
    engine::Resources::Register(PathOf<DroppedBomb>(), [](engine::GameObject& root) {
        auto* bomb = root.AddComponent<DroppedBomb>();
        bomb->IsSole = false;
        AddBody(root, engine::ColliderShape::Sphere(kBombRadius));
        engine::GameObject* force = engine::GameObject::Create("BombForce", root.transform());
        force->SetLayer(DefaultLayer());
        // Kinematic, so that the volume also meets pieces resting asleep.
        force->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        force->AddComponent<engine::Collider>(engine::ColliderShape::Sphere(kBombForceRadius))
            ->SetTrigger(true);
        force->AddComponent<BombBlastZone>();
        force->SetActive(false);
        bomb->BombForce = engine::Ref<engine::GameObject>(force);
        EffectVisuals::BombBlast(*force);
        BoardVisuals::Piece(root, engine::ClassNameOf<DroppedBomb>());
    });

    engine::Resources::Register(PathOf<HammerVisual>(), [](engine::GameObject& root) {
        root.SetLayer(DefaultLayer());
        root.AddComponent<HammerVisual>()->IsSole = false;
        BoardVisuals::Piece(root, engine::ClassNameOf<HammerVisual>());
    });
}
