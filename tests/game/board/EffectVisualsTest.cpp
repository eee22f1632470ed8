#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleRenderer.h"
#include "game/board/DroppedBomb.h"
#include "game/board/QuestItemPiece.h"

namespace {

using engine::ParticleEmitter;
using engine::ParticleShape;

class EffectVisualsTest : public BoardFixture {
protected:
    // Passing true takes in inactive objects too. The bomb test depends on it, as it gathers the
    // emitters while the blast volume is still hidden.
    static std::vector<ParticleEmitter*> EmittersOf(engine::GameObject& go) {
        return go.GetComponentsInChildren<ParticleEmitter>(true);
    }
    static bool Has(const std::vector<ParticleEmitter*>& emitters, ParticleShape shape) {
        return std::any_of(emitters.begin(), emitters.end(),
                           [shape](auto* e) { return e->settings.shape == shape; });
    }
    // Compares addresses only and does not dereference e, so it can be asked about an emitter that
    // has already been destroyed.
    static bool Listed(const ParticleEmitter* e) {
        const auto& active = ParticleEmitter::Active();
        return std::find(active.begin(), active.end(), e) != active.end();
    }
};

TEST_F(EffectVisualsTest, BoardEffectsCarryTheirBurstsAndTheCardClickNone) {
    StartGame();
    struct Case {
        const char* pool;
        ParticleShape mustHave;
    };
    for (const Case& c : {Case{"Vo_ef_common_reward", ParticleShape::Sparkle},
                          Case{"Vo_ef_wuti_appear", ParticleShape::Ring}}) {
        arcade::PoolBase* effect = arcade::PoolMgr::GetPoolPre(c.pool, nullptr, true);
        ASSERT_NE(effect, nullptr) << c.pool;
        const auto emitters = EmittersOf(*effect->gameObject());
        ASSERT_GE(emitters.size(), 2u) << c.pool;
        EXPECT_TRUE(Has(emitters, c.mustHave)) << c.pool;
        EXPECT_TRUE(Has(emitters, ParticleShape::Glow)) << c.pool << " has no flash";
        for (ParticleEmitter* e : emitters) {
            EXPECT_GT(e->settings.burstCount, 0) << c.pool;
            EXPECT_FALSE(e->settings.looping) << c.pool;
            // Every particle is gone before the effect returns to its pool.
            EXPECT_LE(e->settings.lifetime.y, 2.f) << c.pool;
            EXPECT_TRUE(Listed(e));
        }
    }
    arcade::PoolBase* click = arcade::PoolMgr::GetPoolPre("Vo_ef_card_click", nullptr, true);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(EmittersOf(*click->gameObject()).empty());
}

TEST_F(EffectVisualsTest, QuestItemsGlitterUntilTheyAreGone) {
    StartGame();
    QuestItemPiece* item = spawner->CreateItem(3, true);
    ASSERT_NE(item, nullptr);
    const auto emitters = EmittersOf(*item->gameObject());
    ASSERT_EQ(emitters.size(), 1u);
    ParticleEmitter* glitter = emitters[0];
    EXPECT_TRUE(glitter->settings.looping);
    EXPECT_GT(glitter->settings.rate, 0.f);
    EXPECT_TRUE(Listed(glitter));

    engine::World::Main().Destroy(item->gameObject());
    Frames(1);
    EXPECT_FALSE(Listed(glitter)) << "a destroyed item's glitter is dropped";
    engine::ParticleRenderer::StepAll(0.1f);
}

TEST_F(EffectVisualsTest, BombBlastBurstsEachTimeTheBlastVolumeIsShown) {
    StartGame();
    auto* bomb = dynamic_cast<DroppedBomb*>(arcade::PoolMgr::GetPoolPre("Vo_Bomb", nullptr, true));
    ASSERT_NE(bomb, nullptr);
    bomb->transform()->SetPosition({-14.f, 0.5f, -6.f});
    engine::GameObject* force = bomb->BombForce.Get();
    ASSERT_NE(force, nullptr);
    const auto emitters = EmittersOf(*force);
    ASSERT_FALSE(emitters.empty());
    for (ParticleEmitter* e : emitters)
        EXPECT_FALSE(Listed(e)) << "the blast is hidden until the bomb explodes";
    for (int i = 0; i < 150 && !force->activeSelf(); ++i)
        Frames(1);
    ASSERT_TRUE(force->activeSelf());
    for (ParticleEmitter* e : emitters) {
        EXPECT_TRUE(Listed(e));
        // The bomb goes back to its pool half a second after the blast.
        EXPECT_LT(e->settings.lifetime.y, 0.5f);
        e->Simulate(0.f);
        EXPECT_GT(e->Count(), 0);
    }
}

TEST_F(EffectVisualsTest, HeadlessBoardNeverSimulatesEffectsNorDrawsOnTheGamesRandom) {
    StartGame();
    engine::Random::Seed(42);
    const uint64_t expected = [] {
        engine::Random::Seed(42);
        return engine::Random::Next();
    }();
    engine::Random::Seed(42);
    for (int i = 0; i < 3; ++i)
        if (arcade::PoolBase* e = arcade::PoolMgr::GetPoolPre("Vo_ef_common_reward", nullptr, true))
            e->transform()->SetPosition({-14.f + i, -0.7f, -2.2f});
    if (arcade::PoolBase* e = arcade::PoolMgr::GetPoolPre("Vo_ef_wuti_appear", nullptr, true))
        e->transform()->SetPosition({-14.f, 0.f, -10.f});
    EXPECT_EQ(engine::Random::Next(), expected);

    Frames(120);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 0) << "only a renderer steps emitters";
}

}  // namespace
