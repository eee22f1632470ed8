#include <cmath>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "game/board/CoinRotation.h"
#include "game/board/PusherPlate.h"
#include "game/board/SlotOpening.h"
#include "game/board/TrayPiece.h"

namespace {

using Kind = engine::HeadlessAudioBackend::EventKind;

class BoardTest : public BoardFixture {};

// Spreads the vectors over the flat fields of CoinInfo, whose order must match this list. The
// second field is left at 0.
CoinInfo Entry(const char* type, glm::vec3 p, glm::vec3 euler, float scale, bool locked,
               bool friction) {
    return CoinInfo{type, 0, p.x, p.y, p.z, euler.x, euler.y, euler.z, scale, locked, friction};
}

TEST_F(BoardTest, TheDefaultBoardIsLaidOutWhenThereIsNoSnapshot) {
    StartGame();
    EXPECT_GT(Pieces(), 20);
    Seconds(2.0);
    // Everything lies on the tray, none fell through or off.
    for (auto* c : spawner->transform()->children()) {
        const glm::vec3 p = c->position();
        EXPECT_GT(p.y, -0.3f);
        EXPECT_LT(p.y, 1.0f);
    }
    EXPECT_EQ(BoardStats::Total(BoardStats::LostByPool()), 0);
}

TEST_F(BoardTest, ARestoredPieceKeepsItsPoseScaleLockAndMaterialAndGetsNoStartVelocity) {
    {
        GameSave info;
        info.CoinInfos = std::vector<CoinInfo>{
            Entry("Vo_Coin", {-14.f, -0.2f, -6.f}, {0.f, 270.f, 0.f}, 1.f, true, true),
            Entry("Vo_Nothing", {-13.f, -0.2f, -6.f}, {}, 1.f, false, false),
            Entry("Vo_Coin", {NAN, -0.2f, -6.f}, {}, 1.f, false, false),
            Entry("Vo_Coin", {-14.f, -0.2f, 900.f}, {}, 1.f, false, false),
            Entry("Vo_Coin", {-14.f, -0.2f, -5.f}, {}, 0.f, false, false),
            Entry("Vo_Coin4Coner", {-12.f, -0.2f, -4.f}, {0.f, 30.f, 0.f}, 1.2f, false, false),
        };
        info.arcade::SaveInfo::Save();
    }
    StartGame();
    ASSERT_EQ(Pieces(), 2);
    EXPECT_TRUE(Logged("no template for a piece of type 'Vo_Nothing'", engine::LogLevel::Warning));
    EXPECT_TRUE(Logged("impossible values", engine::LogLevel::Warning));
    engine::Transform* first = ActivePiece(0);
    EXPECT_NEAR(first->position().x, -14.f, 1e-3f);
    EXPECT_NEAR(first->eulerAngles().y, 270.f, 0.1f);
    EXPECT_NE(first->gameObject()->GetComponent<CoinRotation>(), nullptr);
    EXPECT_EQ(first->gameObject()->GetComponent<engine::Collider>()->materialName(),
              "Cointriangle");
    auto* rb = first->gameObject()->GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(rb->velocity().y, 0.f, 1e-3f);
    engine::Transform* corner = ActivePiece(1);
    EXPECT_FLOAT_EQ(corner->localScale().x, 1.2f);
    // The next save writes both back as they are.
    mgr->Info->Save();
    auto saved = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    ASSERT_EQ(saved["CoinInfos"].size(), 2u);
    EXPECT_EQ(saved["CoinInfos"][0]["isCoinRo"], true);
    EXPECT_EQ(saved["CoinInfos"][0]["isFriction"], true);
    EXPECT_EQ(saved["CoinInfos"][1]["Type"], "Vo_Coin4Coner");
}

TEST_F(BoardTest, SnapshotSkipsInactivePiecesAndNormalisesAngles) {
    StartGame();
    // Clear the default board, then put exactly three pieces on it.
    ClearBoard();
    TrayPiece* a = spawner->Spawn("Vo_Coin", {-14.f, 0.f, -6.f}, false);
    TrayPiece* b = spawner->Spawn("Vo_Coin", {-13.f, 0.f, -6.f}, false);
    TrayPiece* c = spawner->Spawn("Vo_Coin", {-12.f, 0.f, -6.f}, false);
    a->transform()->SetEulerAngles({0.f, -90.f, 0.f});
    b->gameObject()->SetActive(false);
    mgr->Info->Save();
    auto saved = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    ASSERT_EQ(saved["CoinInfos"].size(), 2u);
    EXPECT_NEAR(saved["CoinInfos"][0]["RotationY"].get<float>(), 270.f, 0.01f);
    EXPECT_NEAR(saved["CoinInfos"][1]["PosX"].get<float>(), c->transform()->position().x, 1e-4f);
}

// Once the pools are warm nearly every drop is a piece taken again: it must
// fall like a new one.
TEST_F(BoardTest, APieceTakenAgainFromItsPoolGetsTheStartVelocity) {
    StartGame();
    for (const char* pool : {"Vo_Coin", "Vo_FeatureCash", "Vo_FeatureBigCoin"}) {
        SCOPED_TRACE(pool);
        TrayPiece* first = spawner->Spawn(pool, {-14.f, 3.f, -7.f}, false);
        ASSERT_NE(first, nullptr);
        Seconds(0.5);  // falling, then tumbling on the pile
        first->EnqueueSelf();
        TrayPiece* again = spawner->Spawn(pool, {-14.f, 3.f, -7.f}, false);
        ASSERT_EQ(again, first);
        EXPECT_EQ(again->rb()->velocity(), glm::vec3(0.f, -5.f, 0.f));
        EXPECT_EQ(again->rb()->angularVelocity(), glm::vec3(0.f));
        Frames(1);
        EXPECT_NEAR(again->rb()->velocity().y, -5.f - 9.81f * dt, 0.05f);
        again->EnqueueSelf();
    }
}

TEST_F(BoardTest, ACoinThatLeavesLockedComesBackLoose) {
    StartGame();
    TrayPiece* coin = spawner->Spawn("Vo_Coin", {-14.f, 0.f, -6.f}, false);
    spawner->CoinAddRota(coin);
    ASSERT_TRUE(coin->IsLocked());
    ASSERT_EQ(coin->collider()->materialName(), "Cointriangle");
    coin->EnqueueSelf();  // it fell off the board still locked

    TrayPiece* again = spawner->Spawn("Vo_Coin", {-13.f, 0.f, -6.f}, false);
    ASSERT_EQ(again, coin);
    EXPECT_FALSE(again->IsLocked());
    EXPECT_EQ(again->gameObject()->GetComponent<CoinRotation>(), nullptr);
    EXPECT_EQ(again->rb()->frozenPosition(), glm::bvec3(false));
    EXPECT_EQ(again->rb()->frozenRotation(), glm::bvec3(false));
    EXPECT_EQ(again->collider()->materialName(), "Coin");
    mgr->Info->Save();
    auto saved = nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    ASSERT_EQ(saved["CoinInfos"].size(), static_cast<size_t>(Pieces()));
    for (const auto& piece : saved["CoinInfos"]) {
        EXPECT_EQ(piece["isCoinRo"], false);
        EXPECT_EQ(piece["isFriction"], false);
    }
}

// The big coin drops from y 6.8; it must land on the tray, not on a roof
// above the slot machine's reels.
TEST_F(BoardTest, TheBigCoinFallsOntoTheTray) {
    StartGame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        spawner->CreateFeatureBigCoin();
        TrayPiece* big = nullptr;
        for (auto* c : spawner->transform()->children())
            if (c->gameObject()->activeInHierarchy() &&
                c->gameObject()->GetComponent<TrayPiece>()->GetPoolStr() == "Vo_FeatureBigCoin")
                big = c->gameObject()->GetComponent<TrayPiece>();
        ASSERT_NE(big, nullptr);
        Seconds(3.0);
        EXPECT_LT(big->transform()->position().y, 1.0f);
        big->EnqueueSelf();
    }
}

TEST_F(BoardTest, TapsPayAndFollowTheFortyOneTapCycle) {
    StartGame();
    // An empty tray and no slot catcher, so no win during the taps blurs
    // what they cost.
    ClearBoard();
    engine::World::Main().FindObjectOfType<SlotOpening>()->gameObject()->SetActive(false);
    mgr->Info->CoinAmount = 200;
    std::vector<std::string> kinds;
    for (int i = 0; i < 45; ++i) {
        const int before = spawner->DroppedCount();
        TapWorld({-14.f + (i % 5) * 0.8f - 1.6f, -0.3f, -7.f});
        ASSERT_EQ(spawner->DroppedCount(), before + 1) << "tap " << i;
        kinds.push_back(spawner->LastDropped()->GetPoolStr());
    }
    EXPECT_EQ(mgr->Info->CoinAmount, 155);
    auto special = [&](int i) { return kinds[static_cast<size_t>(i)] != "Vo_Coin"; };
    EXPECT_TRUE(special(0));
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(kinds[static_cast<size_t>(i)], "Vo_Coin") << i;
    EXPECT_TRUE(special(10));
    EXPECT_EQ(kinds[41], "Vo_ChipFlipCards");
    EXPECT_EQ(kinds[42], "Vo_Coin");  // counts from 1 again
    EXPECT_EQ(spawner->OnClickCount(), 4);
}

TEST_F(BoardTest, ATapIsDroppedInTheDropZone) {
    StartGame();
    mgr->Info->CoinAmount = 5;
    // A new piece is appended to the spawner's children, so the count before the tap is also the
    // index of the dropped piece.
    const int before = spawner->transform()->childCount();
    TapWorld({-14.f, -0.3f, -8.f});
    ASSERT_EQ(spawner->transform()->childCount(), before + 1);
    engine::Transform* dropped = spawner->transform()->GetChild(before);
    // Dropped at y 1.3 and z -10.5 whatever the hit's z; it has moved a frame.
    EXPECT_LT(dropped->position().z, -10.4f);
    // Falling at 5 a second, the piece loses about 0.17 in the two frames of a tap, so from 1.3 it
    // should still be above 1.1.
    EXPECT_GT(dropped->position().y, 1.0f);
    EXPECT_EQ(mgr->Info->CoinAmount, 4);
}

TEST_F(BoardTest, ATapWithoutCoinsDropsNothing) {
    StartGame();
    mgr->Info->CoinAmount = 0;
    const int before = spawner->transform()->childCount();
    TapWorld({-14.f, -0.3f, -8.f});
    EXPECT_EQ(spawner->transform()->childCount(), before);
    // A refused tap must not advance the cycle either, or the player would lose a special piece
    // without having had a drop.
    EXPECT_EQ(spawner->OnClickCount(), 0);
}

TEST_F(BoardTest, GatedPieceFollowsQuestProgressAndLevel) {
    StartGame();
    auto count10 = [&](int draws) {
        int n = 0;
        for (int i = 0; i < draws; ++i)
            n += spawner->DrawSpecial() == 10;
        return n;
    };
    engine::Random::Seed(3);
    EXPECT_TRUE(Store().SetInt("fix_puzzle_start_00001", 1));
    EXPECT_TRUE(Store().SetInt("fix_puzzle_start_00002", 1));
    mgr->Info->Level = 5;
    EXPECT_EQ(count10(3000), 0);
    mgr->Info->Level = 6;
    const int some = count10(14000);  // about 1/14 drawn, half of them kept
    EXPECT_GT(some, 300);
    EXPECT_LT(some, 700);
    for (int n = 3; n <= 10; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "fix_puzzle_start_%05d", n);
        EXPECT_TRUE(Store().SetInt(key, 1));
    }
    mgr->Info->Level = 1;
    const int all = count10(14000);
    EXPECT_GT(all, 800);
    EXPECT_LT(all, 1200);
}

TEST_F(BoardTest, FrontCatchWinsAndSideFallLoses) {
    StartGame();
    mgr->Info->CoinAmount = 0;
    const float xp = mgr->Info->Xp;
    audio->ClearEvents();
    // The coin is created already inside the catcher. Two frames give physics time to report the
    // overlap and the board time to act on it.
    spawner->Spawn("Vo_Coin", {-14.f, -1.2f, -1.0f}, false);  // inside the front catcher
    Frames(2);
    EXPECT_EQ(BoardStats::WonByPool().at("Vo_Coin"), 1);
    EXPECT_EQ(mgr->Info->Xp, xp + 1.f);
    EXPECT_GE(audio->Count(Kind::Play, "coin_waste"), 1u);
    EXPECT_EQ(audio->Count(Kind::Play, "dropcoin"), 1u);
    // Cleared so that the zero expected for dropcoin below covers the lost coin alone and not the
    // win before it.
    audio->ClearEvents();
    spawner->Spawn("Vo_Coin", {-18.5f, -1.2f, -8.f}, false);  // in a side gutter
    Frames(2);
    EXPECT_EQ(BoardStats::LostByPool().at("Vo_Coin"), 1);
    EXPECT_EQ(audio->Count(Kind::Play, "dropcoin"), 0u);
    EXPECT_EQ(mgr->Info->Xp, xp + 1.f);
}

TEST_F(BoardTest, ThePusherStrokesThreePointFourBackEveryFiveSeconds) {
    StartGame();
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    const float rest = pusher->RestZ();
    float minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        minZ = std::min(minZ, pusher->transform()->position().z);
        maxZ = std::max(maxZ, pusher->transform()->position().z);
    }
    EXPECT_NEAR(minZ, rest - 3.4f, 0.05f);
    EXPECT_NEAR(maxZ, rest, 0.05f);
    // Paused, the plate holds still.
    pusher->Pause(true);
    const float held = pusher->transform()->position().z;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(pusher->transform()->position().z, held);
    pusher->Pause(false);
}

TEST_F(BoardTest, ALockedTowerStandsAndFallsOnceReleased) {
    StartGame();
    ClearBoard();
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    pusher->Pause(true);
    spawner->CoinCircularUI();
    Seconds(4.0);  // 120 coins, one every 0.015 s
    float top = -1.f;
    int locked = 0;
    // The tower's own coins: pieces rained in later are no part of it.
    std::vector<engine::Ref<engine::Transform>> tower;
    for (auto* c : spawner->transform()->children()) {
        top = std::max(top, c->localPosition().y);
        if (c->gameObject()->GetComponent<CoinRotation>()) {
            ++locked;
            tower.emplace_back(c);
        }
    }
    EXPECT_EQ(locked, 120);
    Seconds(5.0);
    float topLater = -1.f;
    for (auto* c : spawner->transform()->children())
        topLater = std::max(topLater, c->localPosition().y);
    EXPECT_GT(topLater, top - 0.1f);  // it stands
    // Push one locked coin over the release line: every lock goes.
    ActivePiece(0)->SetLocalPosition({0.f, 0.f, -2.85f});
    Frames(2);
    locked = 0;
    for (auto* c : spawner->transform()->children())
        locked += c->gameObject()->GetComponent<CoinRotation>() != nullptr;
    EXPECT_EQ(locked, 0);
    // Released, the pusher's board-wide sweep brings it down.
    pusher->Pause(false);
    pusher->PushAll(nullptr);
    // A coin won meanwhile goes back to its pool and may come again as a
    // new drop: it is no longer part of the tower.
    for (int f = 0; f < 600; ++f) {
        Frames(1);
        std::erase_if(tower, [](const engine::Ref<engine::Transform>& c) {
            return !c || !c->gameObject()->activeInHierarchy();
        });
    }
    float topFallen = -1.f;
    for (const auto& c : tower)
        topFallen = std::max(topFallen, c->localPosition().y);
    EXPECT_LT(topFallen, top - 0.5f);  // toppled
}

}  // namespace

namespace {

struct LayoutCase {
    const char* name;
    void (TraySpawner::*lay)();
};

class LockedLayoutTest : public BoardFixture, public ::testing::WithParamInterface<LayoutCase> {
protected:
    int Locked() const {
        int locked = 0;
        for (auto* c : spawner->transform()->children())
            locked += c->gameObject()->activeInHierarchy() &&
                      c->gameObject()->GetComponent<CoinRotation>() != nullptr;
        return locked;
    }
    // How many of the layout's pieces are still where they were laid (won pieces go back to
    // the pool and may come out again elsewhere, which counts as moved).
    int InPlace() const {
        int n = 0;
        for (std::size_t i = 0; i < layout.size(); ++i)
            if (const TrayPiece* coin = layout[i].Get();
                coin && coin->gameObject()->activeInHierarchy() &&
                glm::distance(coin->transform()->localPosition(), laid[i]) < 0.05f)
                ++n;
        return n;
    }
    std::vector<engine::Ref<TrayPiece>> layout;
    std::vector<glm::vec3> laid;
};

// Every stacked layout stands while it is locked, pieces resting as they are, and comes down
// once released and swept by the pusher.
TEST_P(LockedLayoutTest, StandsWhileLockedAndFallsOnceReleased) {
    StartGame();
    ClearBoard();
    auto* pusher = arcade::PoolMgr::GetPoolPre<PusherPlate>(nullptr, false);
    pusher->Pause(true);
    std::invoke(GetParam().lay, spawner);
    Seconds(4.0);
    for (auto* c : spawner->transform()->children())
        if (c->gameObject()->activeInHierarchy() && c->gameObject()->GetComponent<CoinRotation>()) {
            layout.emplace_back(c->gameObject()->GetComponent<TrayPiece>());
            laid.push_back(c->localPosition());
        }
    const int locked = Locked();
    ASSERT_GT(locked, 10);
    Seconds(6.0);
    EXPECT_EQ(InPlace(), locked) << "it sank or toppled while locked";
    EXPECT_EQ(Locked(), locked);
    // A locked piece pushed over the release line frees them all.
    layout.front()->transform()->SetLocalPosition({0.f, 0.f, -2.85f});
    Frames(2);
    EXPECT_EQ(Locked(), 0);
    pusher->Pause(false);
    pusher->PushAll(nullptr);
    Seconds(10.0);
    EXPECT_LT(InPlace(), locked / 4) << "it still stands";
}

INSTANTIATE_TEST_SUITE_P(
    EveryShape, LockedLayoutTest,
    ::testing::Values(LayoutCase{"Circular", &TraySpawner::CoinCircularUI},
                      LayoutCase{"Pyramid", &TraySpawner::CoinPyramidUI},
                      LayoutCase{"Square", &TraySpawner::CoinSquareUI},
                      LayoutCase{"Triangle", &TraySpawner::CoinTriangleUI},
                      LayoutCase{"InvertedTriangle", &TraySpawner::DeCoinTriangleUI}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

}  // namespace
