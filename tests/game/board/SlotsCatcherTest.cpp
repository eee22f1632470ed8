#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "framework/GameAudioClips.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardSlotMachine.h"
#include "game/board/BoardTemplates.h"
#include "game/board/PushAttack.h"
#include "game/board/PusherPlate.h"
#include "game/board/SlotOpening.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;

class SlotsCatcherTest : public GameStateFixture {
protected:
    SlotsCatcherTest() { dt = 0.01f; }

    void SetUp() override {
        GameStateFixture::SetUp();
        arcade::GameAudioClips::RegisterStandIns();
        audio = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(audio);
        engine::Random::Seed(11);
    }
    void TearDown() override {
        GameStateFixture::TearDown();
        engine::Audio::Reset();
    }
    // The game manager, the cabinet and the spawner, as the game starts them.
    void StartBoard() {
        GameTemplates::RegisterAll();
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        ASSERT_NE(mgr->Info, nullptr);
        cabinet = arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false);
        gold = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
        ASSERT_NE(cabinet, nullptr);
        ASSERT_NE(gold, nullptr);
        Frames(1);
        catcher = cabinet->gameObject()->GetComponentInChildren<SlotOpening>();
        ASSERT_NE(catcher, nullptr);
        slots = dynamic_cast<BoardSlotMachine*>(
            arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false));
        ASSERT_NE(slots, nullptr);
    }
    void RunTo(double gameTime) {
        while (engine::Time::GameTime() < gameTime)
            loop->RunFrame();
    }

    std::shared_ptr<engine::HeadlessAudioBackend> audio;
    GameSession* mgr = nullptr;
    TrayCabinet* cabinet = nullptr;
    TraySpawner* gold = nullptr;
    SlotOpening* catcher = nullptr;
    BoardSlotMachine* slots = nullptr;
};

TEST_F(SlotsCatcherTest, SlidesBetweenItsStartAndTheFarSideForever) {
    engine::GameObject* root = engine::GameObject::Create("Cabinet");
    BoardTemplates::AddSlotCatcher(*root);
    engine::Transform* slide = root->transform()->Find("SlotsCatcherSlide");
    ASSERT_NE(slide, nullptr);
    engine::Transform* at = slide->Find("SlotsCatcherHolder/SlotsCatcher");
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(slide->localPosition(), glm::vec3(-12.25f, 0.f, 0.f));
    EXPECT_EQ(at->localPosition(), glm::vec3(0.f, 1.15f, -11.25f));
    auto* collider = at->gameObject()->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_EQ(collider->shape().size, glm::vec3(1.0f, 0.3f, 0.4f));
    ASSERT_NE(at->gameObject()->GetComponent<SlotOpening>(), nullptr);

    Frames(1);
    const double start = engine::Time::GameTime();
    // Linear, 5 s each way.
    const struct {
        double t;
        float x;
    } samples[] = {{2.5, -14.f},      {5.0, -15.75f},  {7.5, -14.f},   {10.0, -12.25f},
                   {11.25, -13.125f}, {15.0, -15.75f}, {20.0, -12.25f}};
    float lo = 0.f, hi = -100.f;
    for (const auto& s : samples) {
        while (engine::Time::GameTime() < start + s.t - 1e-6) {
            loop->RunFrame();
            lo = std::min(lo, slide->localPosition().x);
            hi = std::max(hi, slide->localPosition().x);
        }
        EXPECT_NEAR(slide->localPosition().x, s.x, 0.01f) << s.t << " s";
        // Only x moves; the catcher rides along.
        EXPECT_EQ(slide->localPosition().y, 0.f);
        EXPECT_EQ(slide->localPosition().z, 0.f);
        EXPECT_NEAR(at->position().x, slide->localPosition().x, 1e-5f);
    }
    EXPECT_NEAR(lo, -15.75f, 0.01f);
    EXPECT_NEAR(hi, -12.25f, 0.01f);
    EXPECT_GE(lo, -15.75f - 1e-4f);
    EXPECT_LE(hi, -12.25f + 1e-4f);
}

TEST_F(SlotsCatcherTest, ADroppedCoinIsWonAndQueuesASpin) {
    engine::InstallPhysicsPhases(*loop);
    StartBoard();
    mgr->Info->Xp = 0.f;
    const float xp = mgr->Info->Xp;
    ASSERT_TRUE(slots->IsIdle());
    // Dropped as a tap drops it, straight above the catcher.
    const glm::vec3 above = catcher->transform()->position() + glm::vec3(0.f, 0.4f, 0.f);
    TrayPiece* coin = gold->Spawn("Vo_Coin", above, true);
    ASSERT_NE(coin, nullptr);
    const double dropped = engine::Time::GameTime();
    while (coin->gameObject()->activeSelf() && engine::Time::GameTime() < dropped + 1.0)
        loop->RunFrame();
    ASSERT_FALSE(coin->gameObject()->activeSelf()) << "the coin never reached the catcher";
    const float catchX = catcher->transform()->position().x;

    EXPECT_FALSE(slots->IsIdle());
    EXPECT_EQ(slots->QueuedSpins(), 1);
    EXPECT_FALSE(slots->IsInfallible());
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add"), 1u);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_waste"), 1u);
    EXPECT_EQ(audio->Count(Kind::Play, "dropcoin"), 1u);
    EXPECT_FLOAT_EQ(mgr->Info->Xp, xp + 1.f);
    // Under the HUD, which this test never shows.
    auto* effect = engine::World::Main().FindObjectOfType<PushAttack>(true);
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform()->position().x, catchX, 0.05f);
    EXPECT_EQ(effect->transform()->position().y, -1.5f);
    EXPECT_EQ(effect->transform()->position().z, -100.f);

    // The spin follows at the next idle step.
    RunTo(engine::Time::GameTime() + 1.1);
    EXPECT_EQ(slots->QueuedSpins(), 0);
    EXPECT_EQ(audio->Count(Kind::Play, "coin_add_collect"), 1u);
}

// Spins come from taps aimed at the catcher, not from what the board drops
// on its own lines or from the pile riding back on the pusher.
TEST_F(SlotsCatcherTest, OnlyADropAimedAtTheCatcherQueuesASpin) {
    engine::InstallPhysicsPhases(*loop);
    StartBoard();
    // The pile on the pusher's top is what the last case is about.
    for (engine::Transform* piece : std::vector<engine::Transform*>(gold->transform()->children()))
        if (auto* coin = piece->gameObject()->GetComponent<TrayPiece>())
            coin->EnqueueSelf();
    struct Case {
        const char* what;
        bool caught;
        // Where the pieces start, given the catcher's world x.
        std::vector<glm::vec3> (*at)(float x);
    };
    const Case cases[] = {
        {"a tap aimed at it", true,
         [](float x) {
             return std::vector<glm::vec3>{{x, 1.3f, -11.25f}};
         }},
        {"a tap on the tray in front (the tap line)", false,
         [](float x) {
             return std::vector<glm::vec3>{{x, 1.3f, -10.5f}};
         }},
        {"a round of a rain", false,
         [](float) {
             return std::vector<glm::vec3>{{-12.5f, 3.f, -12.f},
                                           {-13.5f, 3.f, -12.f},
                                           {-14.5f, 3.f, -12.f},
                                           {-15.5f, 3.f, -12.f}};
         }},
        {"a row lying on the pusher's top as it draws back", false,
         [](float) {
             return std::vector<glm::vec3>{{-12.5f, 0.73f, -10.f},
                                           {-13.4f, 0.73f, -10.f},
                                           {-14.3f, 0.73f, -10.f},
                                           {-15.2f, 0.73f, -10.f}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts as the pusher begins to draw back.
        auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
        ASSERT_NE(pusher, nullptr);
        float z = pusher->transform()->position().z;
        for (int i = 0; i < 2000; ++i) {
            loop->RunFrame();
            const float next = pusher->transform()->position().z;
            const bool turning = next < z && z >= BoardLayout::kPusherRestZ - 1e-3f;
            z = next;
            if (turning)
                break;
        }
        const size_t before = audio->Count(Kind::Play, "coin_add");
        std::vector<TrayPiece*> pieces;
        for (const glm::vec3& p : c.at(catcher->transform()->position().x))
            pieces.push_back(gold->Spawn("Vo_Coin", p, false));
        RunTo(engine::Time::GameTime() + 3.0);
        EXPECT_EQ(audio->Count(Kind::Play, "coin_add") > before, c.caught);
        for (TrayPiece* piece : pieces)
            if (piece->gameObject()->activeSelf())
                piece->EnqueueSelf();
    }
}

TEST_F(SlotsCatcherTest, WithoutTheEffectOrTheMachineRegisteredACatchIsStillWon) {
    // Only the pieces: no effects, no slot machine, no spawner template.
    BoardTemplates::RegisterPieces();
    arcade::PoolMgr::ReadPoolPre();
    mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
    Frames(1);
    auto* coin = dynamic_cast<TrayPiece*>(arcade::PoolMgr::GetPoolPre("Vo_Coin", nullptr, true));
    ASSERT_NE(coin, nullptr);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* lone =
        engine::GameObject::Create("Catcher", holder->transform())->AddComponent<SlotOpening>();
    Frames(1);
    const float xp = mgr->Info->Xp;
    lone->TriggerCoin(coin);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(mgr->Info->Xp, xp + 1.f);
    EXPECT_TRUE(Logged("AllPool No (PushAttack) Key!!!!", engine::LogLevel::Error));
    EXPECT_TRUE(Logged("AllPool No (Vo_BoardSlots) Key!!!!", engine::LogLevel::Error));
    EXPECT_EQ(engine::World::Main().FindObjectOfType<PushAttack>(), nullptr);
    // A catcher without a grandparent does not slide.
    Seconds(1.0);
    EXPECT_EQ(holder->transform()->localPosition(), glm::vec3(0.f));
}

}  // namespace
