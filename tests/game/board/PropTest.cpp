#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioLoop.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/PhysicsScene.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "framework/GameAudioClips.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/board/BombBlastZone.h"
#include "game/board/CoinRotation.h"
#include "game/board/DroppedBomb.h"
#include "game/board/HammerVisual.h"
#include "game/board/PusherPlate.h"
#include "game/board/TrayCabinet.h"
#include "game/board/TrayPiece.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;

// The whole board on a 0.02 s clock with physics and a recording audio
// backend; the pusher is held still so that only the props move pieces.
class PropTest : public GameStateFixture {
protected:
    PropTest() { dt = 0.02f; }

    void SetUp() override {
        GameStateFixture::SetUp();
        DroppedBomb::bombIsRemove = false;
        engine::AudioClipLibrary::Clear();
        backend = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(backend);
        engine::InstallAudioPhases(*loop);
        engine::InstallPhysicsPhases(*loop);
        arcade::GameAudioClips::RegisterStandIns();
        GameTemplates::RegisterAll();

        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        ASSERT_NE(mgr->Info, nullptr);
        mgr->Info->CoinAmount = 100;
        ASSERT_NE(arcade::PoolMgr::GetPoolPre<TrayCabinet>(nullptr, false), nullptr);
        spawner = arcade::PoolMgr::GetPoolPre<TraySpawner>(nullptr, false);
        ASSERT_NE(spawner, nullptr);
        Frames(1);
        arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false)->Pause(true);
        Seconds(1.0);
        backend->ClearEvents();
    }
    void TearDown() override {
        DroppedBomb::bombIsRemove = false;
        GameStateFixture::TearDown();
        engine::AudioClipLibrary::Clear();
        engine::Audio::Reset();
    }

    DroppedBomb* DropBomb(const glm::vec3& at) {
        auto* bomb =
            dynamic_cast<DroppedBomb*>(arcade::PoolMgr::GetPoolPre("Vo_Bomb", nullptr, true));
        if (bomb)
            bomb->transform()->SetPosition(at);
        return bomb;
    }

    std::shared_ptr<engine::HeadlessAudioBackend> backend;
    GameSession* mgr = nullptr;
    TraySpawner* spawner = nullptr;
};

TEST_F(PropTest, BombExplodesWithinOneToTwoSecondsReleasesForATimeAndClearsUp) {
    DroppedBomb* bomb = DropBomb({-14.f, 3.f, -7.f});
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->BombForce.Get(), nullptr);
    EXPECT_FALSE(bomb->BombForce->activeSelf());
    const double start = engine::Time::GameTime();
    double exploded = -1, cleared = -1, gone = -1;
    while (engine::Time::GameTime() < start + 3.0) {
        Frames(1);
        const double now = engine::Time::GameTime();
        if (exploded < 0 && bomb->BombForce->activeSelf()) {
            exploded = now;
            EXPECT_TRUE(DroppedBomb::bombIsRemove);
            EXPECT_EQ(backend->Count(Kind::Play, "bomb_explosion"), 1u);
        }
        if (exploded >= 0 && cleared < 0 && !DroppedBomb::bombIsRemove)
            cleared = now;
        if (exploded >= 0 && gone < 0 && !bomb->gameObject()->activeSelf())
            gone = now;
        if (exploded < 0) {
            EXPECT_FALSE(DroppedBomb::bombIsRemove);
        }
    }
    const double frame = dt + 1e-6;
    ASSERT_GE(exploded, 0.0);
    EXPECT_GE(exploded - start, 1.0 - frame);
    EXPECT_LE(exploded - start, 2.0 + frame);
    EXPECT_NEAR(exploded - start, bomb->ExplosionDelay(), frame);
    EXPECT_NEAR(cleared - exploded, 0.2, frame);
    EXPECT_NEAR(gone - exploded, 0.5, frame);
    EXPECT_EQ(arcade::PoolMgr::QueuedCount("Vo_Bomb"), 1u);
}

TEST_F(PropTest, BombsOfOneRoundKeepTheirOwnTimes) {
    // As the bomb prop drops them: three at once, each on its own delay.
    std::vector<DroppedBomb*> bombs;
    std::vector<double> exploded(3, -1), gone(3, -1);
    for (float x : {-13.f, -14.f, -15.f})
        bombs.push_back(DropBomb({x, 3.f, -7.f}));
    const double start = engine::Time::GameTime();
    while (engine::Time::GameTime() < start + 3.0) {
        Frames(1);
        for (size_t i = 0; i < bombs.size(); ++i) {
            if (exploded[i] < 0 && bombs[i]->BombForce->activeSelf())
                exploded[i] = engine::Time::GameTime();
            if (exploded[i] >= 0 && gone[i] < 0 && !bombs[i]->gameObject()->activeSelf())
                gone[i] = engine::Time::GameTime();
        }
    }
    const double frame = dt + 1e-6;
    for (size_t i = 0; i < bombs.size(); ++i) {
        EXPECT_NEAR(exploded[i] - start, bombs[i]->ExplosionDelay(), frame);
        EXPECT_NEAR(gone[i] - exploded[i], 0.5, frame);
    }
    EXPECT_FALSE(DroppedBomb::bombIsRemove);
    EXPECT_EQ(backend->Count(Kind::Play, "bomb_explosion"), 3u);
    EXPECT_EQ(arcade::PoolMgr::QueuedCount("Vo_Bomb"), 3u);
}

TEST_F(PropTest, ReusedBombExplodesOnItsNewSchedule) {
    DroppedBomb* bomb = DropBomb({-14.f, 3.f, -7.f});
    Seconds(bomb->ExplosionDelay() + 0.6);
    ASSERT_FALSE(bomb->gameObject()->activeSelf());
    ASSERT_EQ(DropBomb({-14.f, 3.f, -7.f}), bomb);
    EXPECT_FALSE(bomb->BombForce->activeSelf());
    Seconds(bomb->ExplosionDelay() - 0.1);
    EXPECT_FALSE(bomb->BombForce->activeSelf());
    EXPECT_FALSE(DroppedBomb::bombIsRemove);
    Seconds(0.2);
    EXPECT_TRUE(bomb->BombForce->activeSelf());
}

TEST_F(PropTest, BombTakenOffTheBoardEarlyLeavesTheLockAlone) {
    DroppedBomb* bomb = DropBomb({-14.f, 3.f, -7.f});
    const double start = engine::Time::GameTime();
    while (!DroppedBomb::bombIsRemove && engine::Time::GameTime() < start + 3.0)
        Frames(1);
    ASSERT_TRUE(DroppedBomb::bombIsRemove);
    bomb->EnqueueSelf();
    EXPECT_FALSE(DroppedBomb::bombIsRemove);
}

TEST_F(PropTest, BombReleasesEveryLockedLayoutCoin) {
    std::vector<engine::Ref<TrayPiece>> locked;
    for (float z : {-6.f, -5.f}) {
        TrayPiece* coin = spawner->Spawn("Vo_Coin", {-14.f, 0.5f, z}, false);
        ASSERT_NE(coin, nullptr);
        spawner->CoinAddRota(coin);
        locked.emplace_back(coin);
    }
    Frames(2);
    for (auto& c : locked)
        ASSERT_NE(c->gameObject()->GetComponent<CoinRotation>(), nullptr);
    DropBomb({-16.5f, 3.f, -14.f});
    Seconds(2.1);
    for (auto& c : locked)
        EXPECT_EQ(c->gameObject()->GetComponent<CoinRotation>(), nullptr);
}

TEST_F(PropTest, BombForceKicksPiecesAwayFromItsCentreAndUp) {
    engine::GameObject* force = engine::GameObject::Create("BombForce");
    force->transform()->SetPosition({-14.f, 0.f, -7.f});
    auto* blast = force->AddComponent<BombBlastZone>();
    struct Case {
        const char* what;
        glm::vec3 offset;
        bool tagged;
        glm::vec3 kick;
    };
    const std::vector<Case> cases = {
        {"exactly at the centre", {0.f, 0.f, 0.f}, true, {0.f, 2.f, 0.f}},
        {"closer than the limit", {0.000005f, 0.f, 0.f}, true, {0.f, 2.f, 0.f}},
        {"to the side", {1.5f, 0.f, 0.f}, true, {2.f, 2.f, 0.f}},
        {"behind", {0.f, 0.f, -0.4f}, true, {0.f, 2.f, -2.f}},
        {"diagonal", {1.f, 1.f, 0.f}, true, {1.41421356f, 2.f + 1.41421356f, 0.f}},
        {"not a piece", {1.5f, 0.f, 0.f}, false, {0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrayPiece* coin =
            spawner->Spawn("Vo_Coin", force->transform()->position() + c.offset, false);
        ASSERT_NE(coin, nullptr);
        if (!c.tagged)
            coin->gameObject()->SetTag("Untagged");
        const glm::vec3 before = coin->rb()->velocity();
        blast->OnTriggerEnter(*coin->gameObject());
        const glm::vec3 kick = coin->rb()->velocity() - before;
        EXPECT_NEAR(kick.x, c.kick.x, 1e-4f);
        EXPECT_NEAR(kick.y, c.kick.y, 1e-4f);
        EXPECT_NEAR(kick.z, c.kick.z, 1e-4f);
        coin->gameObject()->SetTag("CoinTrigger");
        coin->EnqueueSelf();
    }
}

TEST_F(PropTest, ExplosionThrowsRestingPiecesNearbyAwayAndLeavesFarOnesAlone) {
    // The default board has lain still for a second: its coins are at rest.
    DroppedBomb* bomb = DropBomb({-14.f, 0.6f, -6.2f});
    const double start = engine::Time::GameTime();
    while (!bomb->BombForce->activeSelf() && engine::Time::GameTime() < start + 3.0)
        Frames(1);
    // The volume met the pieces in the physics step of the frame that showed
    // it; their speeds now are the kick, before contacts damp it.
    ASSERT_TRUE(bomb->BombForce->activeSelf());
    const glm::vec3 centre = bomb->BombForce->transform()->position();
    int kicked = 0, still = 0;
    for (engine::Transform* child : spawner->transform()->children()) {
        auto* coin = child->gameObject()->GetComponent<TrayPiece>();
        if (!coin || !coin->gameObject()->activeSelf())
            continue;
        const glm::vec3 offset = coin->transform()->position() - centre;
        const float distance = glm::length(offset);
        const glm::vec3 v = coin->rb()->velocity();
        if (distance < 1.5f) {
            // Away from the centre and up.
            EXPECT_GT(glm::dot(glm::vec3(v.x, 0.f, v.z), glm::vec3(offset.x, 0.f, offset.z)), 0.f);
            EXPECT_GT(glm::length(v), 1.f) << "at " << distance;
            ++kicked;
        } else if (distance > 3.f) {
            EXPECT_LT(glm::length(v), 0.3f) << "at " << distance;
            ++still;
        }
    }
    EXPECT_GT(kicked, 0);
    EXPECT_GT(still, 0);
}

TEST_F(PropTest, HammerReturnsToItsPoolAfterSixTenthsOfASecond) {
    auto* hammer =
        dynamic_cast<HammerVisual*>(arcade::PoolMgr::GetPoolPre("Vo_Hammer", nullptr, true));
    ASSERT_NE(hammer, nullptr);
    Seconds(0.55);
    EXPECT_TRUE(hammer->gameObject()->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(hammer->gameObject()->activeSelf());
    EXPECT_EQ(arcade::PoolMgr::QueuedCount("Vo_Hammer"), 1u);
    EXPECT_EQ(arcade::PoolMgr::GetPoolPre("Vo_Hammer", nullptr, true), hammer);
    Seconds(0.55);
    EXPECT_TRUE(hammer->gameObject()->activeSelf());
}

}  // namespace
