/*
 * Steps particle emitters by hand and then draws them with the real renderer, to pin down how they
 * emit, move, die and blend. A burst waits for the first Simulate after an emitter is enabled, so
 * tests can set settings and position first and then call Simulate(0) to emit without ageing. The
 * emitter list and the particle total are shared by all emitters, so the world is reset around
 * each test of the first fixture. The draw tests drive the same emitters through game time:
 * AdvanceFrame sets the step and the next Frame applies it once.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "RenderFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;
using engine::Particle;
using engine::ParticleEmitter;
using engine::ParticleSettings;

class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Main().Reset(); }
    void TearDown() override { engine::World::Main().Reset(); }

    ParticleEmitter* Make(const ParticleSettings& s, glm::vec3 at = glm::vec3(0.f)) {
        GameObject* go = GameObject::Create("Emitter");
        go->transform()->SetPosition(at);
        auto* e = go->AddComponent<ParticleEmitter>();
        e->settings = s;
        return e;
    }
    static void Run(ParticleEmitter* e, float seconds, float dt = 0.05f) {
        // Stops a hair before the end because summed floats drift: 0.9 s at 0.05 should be 18
        // steps, and rounding in t could otherwise add a nineteenth.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            e->Simulate(dt);
    }
    static ParticleSettings Burst(int count, float life = 1.f) {
        ParticleSettings s;
        s.burstCount = count;
        s.lifetime = {life, life};
        return s;
    }
};

TEST_F(ParticleEmitterTest, BurstComesOutAtTheFirstStepAndDiesAfterItsLifetime) {
    ParticleEmitter* e = Make(Burst(10, 1.f));
    EXPECT_EQ(e->Count(), 0) << "nothing is emitted before the first step";
    EXPECT_FALSE(e->Finished());
    e->Simulate(0.f);
    EXPECT_EQ(e->Count(), 10);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 10);
    Run(e, 0.9f);
    EXPECT_EQ(e->Count(), 10);
    Run(e, 0.2f);
    EXPECT_EQ(e->Count(), 0);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 0);
    EXPECT_TRUE(e->Finished());
    Run(e, 2.f);
    EXPECT_EQ(e->Count(), 0) << "a burst is emitted once per enabling";
}

TEST_F(ParticleEmitterTest, ContinuousRateEmitsForItsDurationOrForeverWhenLooping) {
    ParticleSettings s;
    // 20 a second for 0.5 s makes 10. They live 10 s, so after 2 s the count still shows
    // everything that was emitted.
    s.rate = 20.f;
    s.duration = 0.5f;
    s.lifetime = {10.f, 10.f};
    ParticleEmitter* once = Make(s);
    once->Simulate(0.f);
    Run(once, 2.f);
    EXPECT_EQ(once->Count(), 10);
    EXPECT_FALSE(once->Finished()) << "its particles still live";

    s.looping = true;
    s.lifetime = {0.5f, 0.5f};
    ParticleEmitter* loop = Make(s);
    loop->Simulate(0.f);
    // Three seconds are six lifetimes, long enough for births and deaths to balance. The second
    // run shows that the level holds, with one particle of leeway for what falls on a step
    // boundary.
    Run(loop, 3.f);
    // 20 a second living half a second each.
    EXPECT_NEAR(loop->Count(), 10, 1);
    Run(loop, 3.f);
    EXPECT_NEAR(loop->Count(), 10, 1);
    EXPECT_FALSE(loop->Finished());
}

TEST_F(ParticleEmitterTest, ReEnablingRestartsTheBurstAtTheObjectsPlaceAtTheNextStep) {
    ParticleSettings s = Burst(6, 5.f);
    s.speed = {0.f, 0.f};
    ParticleEmitter* e = Make(s, {1.f, 2.f, 3.f});
    e->Simulate(0.1f);
    ASSERT_EQ(e->Count(), 6);

    e->gameObject()->SetActive(false);
    EXPECT_EQ(e->Count(), 0);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 0);
    const auto& active = ParticleEmitter::Active();
    EXPECT_EQ(std::count(active.begin(), active.end(), e), 0);

    // A pooled effect is handed out, then moved to where it is shown.
    e->gameObject()->SetActive(true);
    // Moved after enabling: the burst has to use the place at the next step, not the one at the
    // moment of enabling.
    e->transform()->SetPosition({-5.f, 0.f, 7.f});
    EXPECT_EQ(std::count(active.begin(), active.end(), e), 1);
    e->Simulate(0.f);
    ASSERT_EQ(e->Count(), 6);
    for (const Particle& p : e->particles())
        EXPECT_LT(glm::length(p.position - glm::vec3(-5.f, 0.f, 7.f)), 1e-4f);
}

TEST_F(ParticleEmitterTest, PerEmitterAndGlobalCapsHold) {
    ParticleSettings s = Burst(500, 10.f);
    s.maxParticles = 40;
    ParticleEmitter* small = Make(s);
    small->Simulate(0.f);
    EXPECT_EQ(small->Count(), 40);

    // The cap per emitter is now out of the way, leaving the global one. Twelve bursts of 500 and
    // the first 40 ask for 6040, more than fits, so the last emitter gets nothing.
    s.maxParticles = 100000;
    std::vector<ParticleEmitter*> flood;
    for (int i = 0; i < 12; ++i) {
        flood.push_back(Make(s));
        flood.back()->Simulate(0.f);
    }
    EXPECT_EQ(ParticleEmitter::TotalParticles(), ParticleEmitter::kMaxTotalParticles);
    int sum = 0;
    for (const ParticleEmitter* e : ParticleEmitter::Active())
        sum += e->Count();
    EXPECT_EQ(sum, ParticleEmitter::kMaxTotalParticles);

    // Room freed by one emitter is used by the next emission.
    engine::World::Main().DestroyImmediate(flood[0]->gameObject());
    EXPECT_EQ(ParticleEmitter::TotalParticles(), ParticleEmitter::kMaxTotalParticles - 500);
    ASSERT_EQ(flood.back()->Count(), 0);
    // A restart makes it emit a burst again, which now fits in the 500 places just freed.
    flood.back()->Restart();
    flood.back()->Simulate(0.f);
    EXPECT_EQ(flood.back()->Count(), 500);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), ParticleEmitter::kMaxTotalParticles);
}

TEST_F(ParticleEmitterTest, SameSeedGivesSameParticlesAndTheSharedGeneratorIsUntouched) {
    ParticleSettings s = Burst(20, 3.f);
    s.speed = {1.f, 4.f};
    s.coneAngle = 180.f;
    s.spawnRadius = 0.5f;
    s.gravity = {0.f, -2.f, 0.f};
    s.drag = 0.5f;
    s.seed = 1234;

    engine::Random::Seed(99);
    // The first number after seeding with 99. The generator is then seeded again, the emitters
    // run, and the next draw must still be this one; a single draw by an emitter would shift it.
    const uint64_t expected = [] {
        engine::Random::Seed(99);
        return engine::Random::Next();
    }();
    engine::Random::Seed(99);
    ParticleEmitter* a = Make(s);
    ParticleEmitter* b = Make(s);
    s.seed = 0;
    ParticleEmitter* unseeded = Make(s);
    for (ParticleEmitter* e : {a, b, unseeded}) {
        e->Simulate(0.f);
        Run(e, 1.f);
    }
    EXPECT_EQ(engine::Random::Next(), expected) << "visuals drew from the game's generator";

    // Positions are compared exactly, which works because equal seeds go through the same
    // operations in the same steps. The loop can index all three emitters, since each emits 20
    // particles that live 3 s and just 1 s has run.
    ASSERT_EQ(a->Count(), b->Count());
    bool allSame = true, anyDiffer = false;
    for (int i = 0; i < a->Count(); ++i) {
        allSame = allSame && a->particles()[i].position == b->particles()[i].position &&
                  a->particles()[i].velocity == b->particles()[i].velocity;
        anyDiffer = anyDiffer || a->particles()[i].position != unseeded->particles()[i].position;
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDiffer);
}

TEST_F(ParticleEmitterTest, DirectionsStayInsideTheConeTurnedWithTheObject) {
    struct Case {
        float cone;
        glm::vec3 axis;
        glm::vec3 euler;     // the object's rotation
        glm::vec3 expected;  // the cone's world axis
    };
    // In the last row a turn of 90 degrees about y carries the +z axis of the cone to +x in the
    // world.
    const Case cases[] = {
        {0.f, {1.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},
        {30.f, {0.f, 1.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
        {60.f, {0.f, 0.f, 1.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}},
        {20.f, {0.f, 0.f, 1.f}, {0.f, 90.f, 0.f}, {1.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        ParticleSettings s = Burst(200);
        s.coneAngle = c.cone;
        s.direction = c.axis;
        s.speed = {2.f, 3.f};
        ParticleEmitter* e = Make(s);
        e->transform()->SetEulerAngles(c.euler);
        e->Simulate(0.f);
        float widest = 0.f;
        for (const Particle& p : e->particles()) {
            const float speed = glm::length(p.velocity);
            EXPECT_GE(speed, 2.f - 1e-4f);
            EXPECT_LE(speed, 3.f + 1e-4f);
            // Rounding can push the dot product just over 1, where acos gives NaN, so it is
            // clamped first. Speeds of at least 2 rule out a division by zero.
            const float cosA = std::clamp(glm::dot(p.velocity / speed, c.expected), -1.f, 1.f);
            widest = std::max(widest, glm::degrees(std::acos(cosA)));
        }
        // The widest of 200 directions must lie within the cone but also reach 80 percent of its
        // angle: for 30 degrees, between 24 and 30.5. The lower bound catches a cone that comes
        // out too narrow.
        EXPECT_LE(widest, c.cone + 0.5f) << "cone " << c.cone;
        EXPECT_GE(widest, c.cone * 0.8f) << "cone " << c.cone << " is not filled";
        engine::World::Main().DestroyImmediate(e->gameObject());
    }

    // A full sphere throws both ways along every axis.
    ParticleSettings s = Burst(200);
    s.coneAngle = 180.f;
    ParticleEmitter* e = Make(s);
    e->Simulate(0.f);
    int below = 0;
    for (const Particle& p : e->particles())
        below += p.velocity.y < 0.f;
    EXPECT_GT(below, 60);
    EXPECT_LT(below, 140);
}

TEST_F(ParticleEmitterTest, GravityAndDragMoveParticles) {
    ParticleSettings s = Burst(1, 10.f);
    s.speed = {0.f, 0.f};
    s.gravity = {0.f, -10.f, 0.f};
    ParticleEmitter* falling = Make(s);
    falling->Simulate(0.f);
    Run(falling, 1.f, 0.1f);
    // Each step changes the velocity first and then moves by the new velocity. Ten steps of 0.1 s
    // give speeds of 1 to 10 and a drop of 0.1 * (1 + 2 + ... + 10) = 5.5. Moving first would give
    // 4.5, and the exact formula 5.
    EXPECT_NEAR(falling->particles()[0].velocity.y, -10.f, 1e-3f);
    EXPECT_NEAR(falling->particles()[0].position.y, -5.5f, 1e-3f);

    s.gravity = glm::vec3(0.f);
    s.speed = {4.f, 4.f};
    s.coneAngle = 0.f;
    s.direction = {1.f, 0.f, 0.f};
    // Each step takes drag * dt of the velocity: 2 * 0.1 = 0.2 is lost, so 0.8 remains. Without
    // drag the particle would get to x = 4 in this second, hence the bound on its position.
    s.drag = 2.f;
    ParticleEmitter* slowed = Make(s);
    slowed->Simulate(0.f);
    Run(slowed, 1.f, 0.1f);
    // 4 * 0.8^10
    EXPECT_NEAR(slowed->particles()[0].velocity.x, 4.f * std::pow(0.8f, 10.f), 1e-3f);
    EXPECT_LT(slowed->particles()[0].position.x, 4.f);
}

TEST_F(ParticleEmitterTest, WorldParticlesStayBehindAndLocalOnesMoveWithTheObject) {
    ParticleSettings s = Burst(3, 10.f);
    s.speed = {0.f, 0.f};
    ParticleEmitter* world = Make(s, {2.f, 0.f, 0.f});
    s.space = engine::ParticleSpace::Local;
    ParticleEmitter* local = Make(s, {2.f, 0.f, 0.f});
    // Both bursts come out at x = 2, before the move to 8. World particles store that 2, whereas
    // local ones store 0 relative to the object and so follow it.
    world->Simulate(0.f);
    local->Simulate(0.f);
    world->transform()->SetPosition({8.f, 0.f, 0.f});
    local->transform()->SetPosition({8.f, 0.f, 0.f});
    world->Simulate(0.1f);
    local->Simulate(0.1f);
    EXPECT_FLOAT_EQ(world->particles()[0].position.x, 2.f);
    EXPECT_FLOAT_EQ(local->particles()[0].position.x, 0.f) << "local particles keep local places";
}

TEST_F(ParticleEmitterTest, DestroyedEmittersAreDroppedAndTheirParticlesReleased) {
    ParticleEmitter* e = Make(Burst(30));
    ParticleEmitter* other = Make(Burst(5));
    e->Simulate(0.f);
    other->Simulate(0.f);
    ASSERT_EQ(ParticleEmitter::TotalParticles(), 35);
    engine::World::Main().Destroy(e->gameObject());
    engine::World::Main().EndOfFrame();
    const auto& active = ParticleEmitter::Active();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], other);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 5);
    // The renderer's step reaches only live emitters.
    engine::ParticleRenderer::StepAll(2.f);
    EXPECT_EQ(ParticleEmitter::TotalParticles(), 0);

    engine::World::Main().Reset();
    EXPECT_TRUE(ParticleEmitter::Active().empty());
}

// Drawn by the real renderer.
class ParticleDrawTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so the camera is added to what it
        // sets up. Game time is global and is reset on both sides, so a time scale left by one
        // test cannot reach the next.
        RenderFixture::SetUp();
        engine::Time::Reset();
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<engine::Camera>()->fieldOfView = 60.f;
    }
    void TearDown() override {
        engine::Time::Reset();
        RenderFixture::TearDown();
    }
    ParticleEmitter* Glow(glm::vec3 at, glm::vec4 color, engine::ParticleBlend blend) {
        GameObject* go = GameObject::Create("Glow");
        go->transform()->SetPosition(at);
        auto* e = go->AddComponent<ParticleEmitter>();
        e->settings.burstCount = 1;
        e->settings.lifetime = {1.f, 1.f};
        e->settings.speed = {0.f, 0.f};
        // Start and end are equal and the speed is zero, so size, colour and place do not depend
        // on age and pixels can be compared between frames.
        e->settings.startSize = e->settings.endSize = 2.f;
        e->settings.startColor = e->settings.endColor = color;
        e->settings.blend = blend;
        return e;
    }
    // One frame of game time, then a draw.
    engine::text::Image Step(float dt) {
        engine::Time::AdvanceFrame(dt);
        return Frame();
    }
    static int Luma(const engine::text::Image& img, int x, int y) {
        const auto c = img.At(x, y);
        return (c.r * 3 + c.g * 6 + c.b) / 10;
    }
    static int Red(const engine::text::Image& img, int x, int y) { return img.At(x, y).r; }
};

TEST_F(ParticleDrawTest, BurstLightsItsPlaceUntilItDiesAndIsDrawnInOneCallPerBlend) {
    const engine::text::Image before = Frame();
    const int dark = Luma(before, 270, 480);
    ParticleEmitter* glow =
        Glow({0.f, 0.f, 6.f}, {1.f, 0.9f, 0.5f, 1.f}, engine::ParticleBlend::Additive);
    engine::text::Image img = Frame();
    EXPECT_GT(Luma(img, 270, 480), dark + 120) << "the centre of the glow is lit";
    EXPECT_NEAR(Luma(img, 20, 20), Luma(before, 20, 20), 2) << "a corner far from it is not";
    EXPECT_EQ(renderer->lastStats().particles, 1);
    EXPECT_EQ(renderer->lastStats().particleDrawCalls, 1);
    EXPECT_GE(renderer->lastStats().drawCalls, renderer->lastStats().particleDrawCalls);

    ParticleEmitter* blended =
        Glow({1.5f, 0.f, 6.f}, {1.f, 0.f, 0.f, 1.f}, engine::ParticleBlend::Alpha);
    img = Frame();
    EXPECT_EQ(renderer->lastStats().particles, 2);
    EXPECT_EQ(renderer->lastStats().particleDrawCalls, 2);

    // Drawing again within the same frame (a screenshot) does not age them.
    Frame();
    EXPECT_FLOAT_EQ(glow->particles()[0].age, 0.f);
    Step(0.6f);
    EXPECT_NEAR(glow->particles()[0].age, 0.1f, 1e-4f) << "a long frame is stepped as 0.1 s";
    // Ten steps of 0.1 s on top of the 0.1 s already spent give an age of 1.1, past the life of 1
    // s.
    for (int i = 0; i < 10; ++i)
        img = Step(0.1f);
    EXPECT_EQ(glow->Count(), 0);
    EXPECT_EQ(blended->Count(), 0);
    EXPECT_EQ(renderer->lastStats().particleDrawCalls, 0);
    EXPECT_NEAR(Luma(img, 270, 480), dark, 3);
}

TEST_F(ParticleDrawTest, PausedGameHoldsParticlesStill) {
    ParticleEmitter* glow = Glow({0.f, 0.f, 6.f}, glm::vec4(1.f), engine::ParticleBlend::Additive);
    // Lets the burst come out before time stops. The 30 frames afterwards would be 3 s unscaled,
    // three lifetimes.
    Frame();
    engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i)
        Step(0.1f);
    engine::Time::SetTimeScale(1.f);
    ASSERT_EQ(glow->Count(), 1);
    EXPECT_FLOAT_EQ(glow->particles()[0].age, 0.f);
}

TEST_F(ParticleDrawTest, SceneInFrontHidesParticlesButParticlesHideNothing) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0.f, 0.f, 3.f});
    auto* r = wall->AddComponent<engine::Renderable>();
    r->mesh = engine::MeshLibrary::Main().Box();
    r->scale = {1.f, 1.f, 0.1f};
    r->material.baseColor = r->material.rimColor = r->material.faceColor = {0.8f, 0.1f, 0.1f, 1.f};
    r->material.emissive = 1.f;
    const engine::text::Image bare = Frame();
    ASSERT_GT(Red(bare, 270, 480), 100);

    // A smaller z is nearer the camera here: the wall at 3 stands before the blended glow at 4 and
    // the additive one at 6.
    Glow({0.f, 0.f, 6.f}, {0.f, 1.f, 0.f, 1.f}, engine::ParticleBlend::Additive);
    Glow({0.f, 0.f, 4.f}, {0.f, 0.f, 1.f, 0.6f}, engine::ParticleBlend::Alpha);
    engine::text::Image img = Frame();
    const auto hidden = img.At(270, 480);
    EXPECT_NEAR(hidden.r, bare.At(270, 480).r, 4);
    EXPECT_NEAR(hidden.g, bare.At(270, 480).g, 4) << "the wall hides both glows";
    EXPECT_NEAR(hidden.b, bare.At(270, 480).b, 4);

    // Without the wall the nearer blended glow does not hide the farther
    // additive one: neither writes depth.
    wall->SetActive(false);
    img = Frame();
    const auto both = img.At(270, 480);
    EXPECT_GT(both.g, 120);
    EXPECT_GT(both.b, 100);
}

TEST_F(ParticleDrawTest, ANewWindowDrawsParticlesAgain) {
    Glow({0.f, 0.f, 6.f}, glm::vec4(1.f), engine::ParticleBlend::Additive);
    const int lit = Luma(Frame(), 270, 480);
    ASSERT_GT(lit, 100);
    // The renderer was made from the window, so it is released first. The emitter and its particle
    // live on in the world, so what must be rebuilt is just what belongs to drawing.
    renderer.reset();
    window.reset();
    auto w = engine::Window::Open({});
    ASSERT_TRUE(w.ok()) << w.error().message;
    window = std::move(w).value();
    auto made = engine::Renderer::Create(*window);
    ASSERT_TRUE(made.ok()) << made.error().message;
    renderer = std::move(made).value();
    // No game time has passed, so the particle is as old as before and has to look the same.
    EXPECT_NEAR(Luma(Frame(), 270, 480), lit, 3);
    EXPECT_EQ(renderer->lastStats().particleDrawCalls, 1);
}

}  // namespace
