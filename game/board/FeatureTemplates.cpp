#include <string>

#include "engine/core/ClassName.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/ColliderShape.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Text.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardTemplates.h"
#include "game/board/BoardVisuals.h"
#include "game/board/Cash.h"
#include "game/board/CoinShower.h"
#include "game/board/CoinWall.h"
#include "game/board/EffectVisuals.h"
#include "game/board/HugeBlast.h"
#include "game/board/MegaCoin.h"
#include "game/board/PushAttack.h"
#include "game/board/Vo_Bomb.h"
#include "game/board/Vo_BombForce.h"
#include "game/board/Vo_ChipFlipCards.h"
#include "game/board/Vo_ChipScratchCard.h"
#include "game/board/Vo_ChipSpinWheel.h"
#include "game/board/Vo_FeatureBigCoin.h"
#include "game/board/Vo_FeatureBigCoinChip.h"
#include "game/board/Vo_FeatureBonus.h"
#include "game/board/Vo_FeatureCash.h"
#include "game/board/Vo_FeatureCoinBag.h"
#include "game/board/Vo_FeatureEventChip.h"
#include "game/board/Vo_FeatureEventChipB.h"
#include "game/board/Vo_FeatureExp.h"
#include "game/board/Vo_FeatureHugeBlast.h"
#include "game/board/Vo_FeatureJackpot.h"
#include "game/board/Vo_FeatureMegaDozer.h"
#include "game/board/Vo_FeaturePowerUp.h"
#include "game/board/Vo_FeaturePrize.h"
#include "game/board/Vo_FeaturePush.h"
#include "game/board/Vo_FeatureWall.h"
#include "game/board/Vo_Featuretournament.h"
#include "game/board/Vo_Hammer.h"
#include "game/board/Vo_ef_card_click.h"
#include "game/board/Vo_ef_common_reward.h"
#include "game/board/Vo_ef_wuti_appear.h"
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
    CoinLike<Vo_FeatureBonus>();
    CoinLike<Vo_FeatureExp>();
    CoinLike<Vo_FeatureCash>();
    CoinLike<Vo_FeatureWall>();
    CoinLike<Vo_FeatureJackpot>();
    CoinLike<Vo_FeatureCoinBag>();
    CoinLike<Vo_FeaturePrize>();
    CoinLike<Vo_FeaturePush>();
    CoinLike<Vo_FeaturePowerUp>();
    CoinLike<Vo_ChipFlipCards>();
    CoinLike<Vo_ChipScratchCard>();
    CoinLike<Vo_ChipSpinWheel>();
    CoinLike<Vo_FeatureBigCoinChip>();
    CoinLike<Vo_FeatureMegaDozer>();
    CoinLike<Vo_FeatureHugeBlast>();
    CoinLike<Vo_Featuretournament>();
    CoinLike<Vo_FeatureEventChip>();
    CoinLike<Vo_FeatureEventChipB>();

    engine::Resources::Register(PathOf<Vo_FeatureBigCoin>(), [](engine::GameObject& root) {
        root.AddComponent<Vo_FeatureBigCoin>()->IsSole = false;
        root.SetTag("CoinTrigger");
        AddBody(root, engine::ColliderShape::Coin(kBigCoinRadius, kBigCoinThickness));
        engine::GameObject::Create("Trail", root.transform());
        BoardVisuals::Piece(root, engine::ClassNameOf<Vo_FeatureBigCoin>());
    });

    Effect<Cash>({"\U0001F4B5", "CASH!", "effect_cash", {0.4f, 0.95f, 0.5f, 0.6f}});
    Effect<MegaCoin>(
        {"\U0001FA99", "MEGA COIN!", "effect_mega_coin", {1.f, 0.8f, 0.3f, 0.7f}, 300.f});
    Effect<Xp>({"\u2B50", "+50 XP", "effect_xp", {0.3f, 0.8f, 1.f, 0.6f}});
    Effect<CoinWall>({"\U0001FA99", "", "", {1.f, 0.8f, 0.3f, 0.5f}, 160.f});
    Effect<CoinShower>({"\u2728", "", "", {1.f, 0.85f, 0.4f, 0.55f}, 200.f});
    Effect<HugeBlast>({"\U0001F4A5", "", "", {1.f, 0.5f, 0.2f, 0.6f}, 240.f});
    Effect<PushAttack>({"\U0001F3B0", "SPIN!", "effect_spin", {0.7f, 0.45f, 1.f, 0.6f}});
    Effect<Vo_ef_common_reward>({.world = &EffectVisuals::Reward});
    Effect<Vo_ef_wuti_appear>({.world = &EffectVisuals::ItemAppear});
    // A short sparkle where the card was pressed.
    Effect<Vo_ef_card_click>(
        {"\u2728", "", "", {1.f, 0.85f, 0.4f, 0.75f}, 240.f, nullptr, 0.6f, false});
}

void BoardTemplates::RegisterProps() {
    // The bomb is not a piece: it carries no "CoinTrigger" tag, so neither the
    // catchers nor its own blast take it for one.
    engine::Resources::Register(PathOf<Vo_Bomb>(), [](engine::GameObject& root) {
        auto* bomb = root.AddComponent<Vo_Bomb>();
        bomb->IsSole = false;
        AddBody(root, engine::ColliderShape::Sphere(kBombRadius));
        engine::GameObject* force = engine::GameObject::Create("BombForce", root.transform());
        force->SetLayer(DefaultLayer());
        // Kinematic, so that the volume also meets pieces resting asleep.
        force->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        force->AddComponent<engine::Collider>(engine::ColliderShape::Sphere(kBombForceRadius))
            ->SetTrigger(true);
        force->AddComponent<Vo_BombForce>();
        force->SetActive(false);
        bomb->BombForce = engine::Ref<engine::GameObject>(force);
        EffectVisuals::BombBlast(*force);
        BoardVisuals::Piece(root, engine::ClassNameOf<Vo_Bomb>());
    });

    engine::Resources::Register(PathOf<Vo_Hammer>(), [](engine::GameObject& root) {
        root.SetLayer(DefaultLayer());
        root.AddComponent<Vo_Hammer>()->IsSole = false;
        BoardVisuals::Piece(root, engine::ClassNameOf<Vo_Hammer>());
    });
}
