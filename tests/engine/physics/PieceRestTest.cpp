#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRadius = 0.45f;
constexpr float kThickness = 0.16f;

// A floor and coins in a world of the given settings.
class Tray {
public:
    explicit Tray(const WorldSettings& settings) : world(settings) {
        BodyDesc d;
        d.shape = world.CreateBoxShape({20.0f, 0.25f, 20.0f}).value();
        d.type = BodyType::Static;
        d.position = {0.0f, -0.25f, 0.0f};
        (void)world.CreateBody(d);
        coinShape = world.CreateCoinShape(kRadius, kThickness).value();
    }
    BodyHandle Coin(glm::vec3 position) {
        BodyDesc d;
        d.shape = coinShape;
        d.position = position;
        const BodyHandle h = world.CreateBody(d).value();
        coins.push_back(h);
        return h;
    }
    void Run(float seconds, const std::function<void()>& eachStep = {}) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            world.Step(kFrame);
            if (eachStep) {
                eachStep();
            }
        }
    }
    // Runs until nothing is awake, at most `seconds`; false if something still moves.
    bool RunUntilRest(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            world.Step(kFrame);
            if (world.AwakeBodyCount() == 0) {
                return true;
            }
        }
        return false;
    }
    // The largest drop of any coin once every coin is woken and left a second: a piece
    // left lying on nothing falls.
    float DropOnceAllWoken() {
        std::vector<float> before;
        for (BodyHandle h : coins) {
            before.push_back(world.GetPosition(h).y);
            world.Wake(h);
        }
        Run(1.0f);
        float drop = 0.0f;
        for (std::size_t i = 0; i < coins.size(); ++i) {
            if (world.IsValid(coins[i])) {
                drop = std::max(drop, before[i] - world.GetPosition(coins[i]).y);
            }
        }
        return drop;
    }

    PhysicsWorld world;
    ShapeId coinShape;
    std::vector<BodyHandle> coins;
};

WorldSettings PerPiece() {
    WorldSettings s;
    s.resting = Resting::PerPiece;
    return s;
}

// A row of touching coins from x -4 to +4, all at rest.
std::vector<BodyHandle> RestingRow(Tray& tray) {
    std::vector<BodyHandle> row;
    for (int i = 0; i < 10; ++i) {
        row.push_back(
            tray.Coin({-4.0f + 0.9f * static_cast<float>(i), kThickness * 0.5f + 0.01f, 0.0f}));
    }
    tray.Run(2.0f);
    return row;
}

TEST(PieceRest, ACoinLandingOnAPileWakesOnlyWhatItReaches) {
    Tray tray(PerPiece());
    const std::vector<BodyHandle> row = RestingRow(tray);
    for (BodyHandle h : row) {
        ASSERT_TRUE(tray.world.IsSleeping(h));
    }
    const glm::vec3 target = tray.world.GetPosition(row.back());
    const BodyHandle dropped = tray.Coin(target + glm::vec3(0.0f, 1.5f, 0.0f));
    bool farWoke = false;
    tray.Run(3.0f, [&] {
        for (int i = 0; i < 5; ++i) {
            farWoke = farWoke || !tray.world.IsSleeping(row[static_cast<std::size_t>(i)]);
        }
    });
    EXPECT_FALSE(farWoke) << "the far half of the row woke for a coin landing on its end";
    // It lands on the end coin, settles there and rests.
    const glm::vec3 landed = tray.world.GetPosition(dropped);
    EXPECT_NEAR(landed.y, target.y + kThickness, 0.03f);
    EXPECT_NEAR(landed.x, target.x, kRadius);
    EXPECT_TRUE(tray.world.IsSleeping(dropped));
    EXPECT_EQ(tray.world.AwakeBodyCount(), 0u);
    EXPECT_LT(tray.DropOnceAllWoken(), 0.01f);
}

// Islands wake the whole row for the same landing: what per-piece resting saves.
TEST(PieceRest, IslandsWakeTheWholeRowForTheSameLanding) {
    Tray tray(WorldSettings::Classic());
    const std::vector<BodyHandle> row = RestingRow(tray);
    const BodyHandle dropped =
        tray.Coin(tray.world.GetPosition(row.back()) + glm::vec3(0.0f, 1.5f, 0.0f));
    (void)dropped;
    bool farWoke = false;
    tray.Run(1.0f, [&] { farWoke = farWoke || !tray.world.IsSleeping(row.front()); });
    EXPECT_TRUE(farWoke);
}

struct LossCase {
    const char* name;
    std::function<void(PhysicsWorld&, BodyHandle)> takeAway;
    bool gone = true;  // nothing is left under the upper coin's place
};

class SupportGoes : public ::testing::TestWithParam<std::tuple<LossCase, bool>> {};

// Whatever happens to the coin a coin rests on, the upper one never stays in mid-air.
TEST_P(SupportGoes, TheCoinOnTopFallsToTheFloor) {
    const auto& [loss, perPiece] = GetParam();
    Tray tray(perPiece ? PerPiece() : WorldSettings::Classic());
    const BodyHandle under = tray.Coin({0.0f, kThickness * 0.5f + 0.01f, 0.0f});
    const BodyHandle top = tray.Coin({0.0f, kThickness * 1.5f + 0.02f, 0.0f});
    tray.Run(2.0f);
    ASSERT_TRUE(tray.world.IsSleeping(top));
    loss.takeAway(tray.world, under);
    ASSERT_TRUE(tray.RunUntilRest(10.0f)) << loss.name;
    if (loss.gone) {
        EXPECT_LT(tray.world.GetPosition(top).y, kThickness + 0.02f) << loss.name;
    }
    EXPECT_LT(tray.DropOnceAllWoken(), 0.01f) << loss.name;
}

const LossCase kLosses[] = {
    {"destroyed", [](PhysicsWorld& w, BodyHandle h) { w.DestroyBody(h); }},
    {"disabled", [](PhysicsWorld& w, BodyHandle h) { w.SetEnabled(h, false); }},
    {"teleported",
     [](PhysicsWorld& w, BodyHandle h) {
         w.SetPose(h, {5.0f, 0.1f, 5.0f}, glm::quat(1, 0, 0, 0));
     }},
    {"knocked away",
     [](PhysicsWorld& w, BodyHandle h) {
         w.SetLinearVelocity(h, {6, 0, 0});
     }},
    // Dragged at a walking pace, it carries the upper coin along on its back.
    {"dragged slowly",
     [](PhysicsWorld& w, BodyHandle h) {
         for (int i = 0; i < 90; ++i) {
             w.SetLinearVelocity(h, {0.7f, 0, 0});
             w.Step(kFrame);
         }
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(BothRestingModels, SupportGoes,
                         ::testing::Combine(::testing::ValuesIn(kLosses), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<SupportGoes::ParamType>& p) {
                             std::string name = std::get<0>(p.param).name;
                             std::erase(name, ' ');
                             return name + (std::get<1>(p.param) ? "_PerPiece" : "_Islands");
                         });

TEST(PieceRest, AStackWhoseBaseIsKnockedAwayComesDown) {
    Tray tray(PerPiece());
    for (int i = 0; i < 10; ++i) {
        tray.Coin({0.0f, kThickness * (0.5f + static_cast<float>(i)) + 0.01f * i, 0.0f});
    }
    tray.Run(3.0f);
    const float top = tray.world.GetPosition(tray.coins.back()).y;
    ASSERT_EQ(tray.world.AwakeBodyCount(), 0u);
    tray.world.SetLinearVelocity(tray.coins.front(), {8.0f, 0.0f, 0.0f});
    tray.world.SetLinearVelocity(tray.coins[1], {-8.0f, 0.0f, 0.0f});
    ASSERT_TRUE(tray.RunUntilRest(10.0f));
    // The rest of the stack comes down by the two coins knocked out of it.
    EXPECT_LT(tray.world.GetPosition(tray.coins.back()).y, top - 1.8f * kThickness);
    EXPECT_LT(tray.DropOnceAllWoken(), 0.01f);
}

TEST(PieceRest, APusherMovesWhatItTouchesAndWakesNothingBeyond) {
    Tray tray(PerPiece());
    BodyDesc pd;
    pd.shape = tray.world.CreateBoxShape({2.0f, 0.4f, 0.5f}).value();
    pd.type = BodyType::Kinematic;
    pd.position = {0.0f, 0.4f, -3.0f};
    const BodyHandle pusher = tray.world.CreateBody(pd).value();
    std::vector<BodyHandle> front;
    for (int i = 0; i < 4; ++i) {
        front.push_back(tray.Coin({-1.5f + 0.95f * static_cast<float>(i), 0.09f, -2.0f}));
    }
    const BodyHandle far = tray.Coin({0.0f, 0.09f, 4.0f});
    tray.Run(2.0f);
    ASSERT_EQ(tray.world.AwakeBodyCount(), 0u);
    bool farWoke = false;
    for (int frame = 1; frame <= 90; ++frame) {
        const float z = -3.0f + 2.0f * static_cast<float>(frame) / 90.0f;
        tray.world.MoveKinematic(pusher, {0.0f, 0.4f, z}, glm::quat(1, 0, 0, 0));
        tray.world.Step(kFrame);
        farWoke = farWoke || !tray.world.IsSleeping(far);
    }
    for (BodyHandle c : front) {
        EXPECT_GT(tray.world.GetPosition(c).z, -1.0f + 0.5f) << "coin left behind the plate";
    }
    EXPECT_FALSE(farWoke);
}

// A coin pushed slower than a touch wakes anything moves a resting coin as far as it moves
// one that never rests: the push beats the friction under the resting coin, so a resting
// coin is no wall.
// A fast blow moves a resting coin as it moves one that never rests: the struck coin is
// dynamic for the step of the blow, not a wall that the striker bounces off.
TEST(PieceRest, AFastBlowMovesARestingCoinAsFarAsAnAwakeOne) {
    struct Blow {
        const char* name;
        glm::vec3 from;
        glm::vec3 velocity;
    };
    const Blow blows[] = {
        {"slid into its rim", {-1.5f, kThickness * 0.5f + 0.01f, 0.0f}, {3.0f, 0.0f, 0.0f}},
        {"struck off-centre", {-1.5f, kThickness * 0.5f + 0.01f, 0.4f}, {3.0f, 0.0f, 0.0f}},
        {"thrown down onto its rim", {-1.2f, 0.5f, 0.0f}, {3.0f, -2.0f, 0.0f}},
    };
    for (const Blow& blow : blows) {
        auto struckBy = [&](const WorldSettings& settings) {
            Tray tray(settings);
            const BodyHandle struck = tray.Coin({0.0f, kThickness * 0.5f + 0.01f, 0.0f});
            EXPECT_TRUE(tray.RunUntilRest(3.0f));
            const glm::vec3 before = tray.world.GetPosition(struck);
            const BodyHandle striker = tray.Coin(blow.from);
            tray.world.SetLinearVelocity(striker, blow.velocity);
            tray.Run(2.0f);
            return glm::length(tray.world.GetPosition(struck) - before);
        };
        const float awake = struckBy(WorldSettings::Classic());
        ASSERT_GT(awake, 0.05f) << blow.name;
        EXPECT_NEAR(struckBy(PerPiece()), awake, 0.2f * awake) << blow.name;
    }
}

TEST(PieceRest, ASlowShoveMovesARestingCoinAsFarAsAnAwakeOne) {
    auto pushedFor = [](const WorldSettings& settings) {
        Tray tray(settings);
        const BodyHandle pushed = tray.Coin({0.0f, kThickness * 0.5f + 0.01f, 0.0f});
        const BodyHandle pusher = tray.Coin({-0.95f, kThickness * 0.5f + 0.01f, 0.0f});
        EXPECT_TRUE(tray.RunUntilRest(3.0f));
        const float slow = 0.5f * WorldSettings{}.wakeSpeed;
        tray.Run(4.0f, [&] { tray.world.SetLinearVelocity(pusher, {slow, 0.0f, 0.0f}); });
        return tray.world.GetPosition(pushed).x;
    };
    const float awake = pushedFor(WorldSettings::Classic());
    ASSERT_GT(awake, 0.03f);
    EXPECT_GT(pushedFor(PerPiece()), 0.8f * awake);
}

// A pooled piece is disabled where it rested and enabled again somewhere else.
TEST(PieceRest, APieceDisabledAtRestFallsWhenEnabledInTheAir) {
    Tray tray(PerPiece());
    const BodyHandle coin = tray.Coin({0.0f, kThickness * 0.5f + 0.01f, 0.0f});
    ASSERT_TRUE(tray.RunUntilRest(3.0f));
    tray.world.SetEnabled(coin, false);
    tray.world.SetEnabled(coin, true);
    tray.world.SetPose(coin, {2.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    tray.Run(2.0f);
    EXPECT_NEAR(tray.world.GetPosition(coin).y, kThickness * 0.5f, 0.02f);
}

TEST(PieceRest, SleepAndStartAsleepRestAndAnyPushWakes) {
    Tray tray(PerPiece());
    const BodyHandle a = tray.Coin({0.0f, kThickness * 0.5f, 0.0f});
    tray.world.Sleep(a);
    EXPECT_TRUE(tray.world.IsSleeping(a));
    EXPECT_EQ(tray.world.GetMass(a), 1.0f);
    tray.world.AddVelocity(a, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(tray.world.IsSleeping(a));
    tray.world.Step(kFrame);
    EXPECT_GT(tray.world.GetPosition(a).x, 0.0f);

    BodyDesc d;
    d.shape = tray.coinShape;
    d.position = {3.0f, kThickness * 0.5f, 0.0f};
    d.startAsleep = true;
    const BodyHandle b = tray.world.CreateBody(d).value();
    EXPECT_TRUE(tray.world.IsSleeping(b));
    tray.world.AddForce(b, {0.0f, 40.0f, 0.0f});
    tray.world.Step(kFrame);
    EXPECT_GT(tray.world.GetPosition(b).y, kThickness * 0.5f);
}

}  // namespace
}  // namespace engine
