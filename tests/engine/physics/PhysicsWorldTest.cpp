/*
 * Exercises PhysicsWorld through its public calls: stepping, contacts, triggers, ray casts,
 * handles, materials, scaling and refused input. Tests on the fixture get a fresh world each, fill
 * it through Floor and Coin, advance it with Run and then read poses, velocities or recorded
 * events. The plain tests build worlds of their own, because they compare two runs or two
 * settings. Many expected heights follow from one convention: the floor's top is at y = 0, so a
 * coin lying flat has its centre at half its thickness, 0.08.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCoinRadius = 0.45f;
constexpr float kCoinThickness = 0.16f;

class PhysicsWorldTest : public ::testing::Test {
protected:
    // The box is centred at minus its half height, so its top face stays at y = 0 however thick it
    // is. Expected resting heights rely on that.
    BodyHandle Floor(float halfHeight = 0.25f, float halfSize = 10.0f) {
        BodyDesc d;
        d.shape = world.CreateBoxShape({halfSize, halfHeight, halfSize}).value();
        d.type = BodyType::Static;
        d.position = {0.0f, -halfHeight, 0.0f};
        return world.CreateBody(d).value();
    }
    BodyHandle Coin(glm::vec3 position) {
        // A value of zero means no shape has been made yet. The first coin creates it and later
        // coins share it, so a test may use coinShape directly only after calling Coin.
        if (coinShape.value == 0) {
            coinShape = world.CreateCoinShape(kCoinRadius, kCoinThickness).value();
        }
        BodyDesc d;
        d.shape = coinShape;
        d.position = position;
        return world.CreateBody(d).value();
    }
    void Run(float seconds) {
        // Rounded rather than cut off, because the float quotient can fall just short of a whole
        // number: 0.2 s must give 12 frames, not 11.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            world.Step(kFrame);
        }
    }

    PhysicsWorld world;
    ShapeId coinShape;
};

TEST_F(PhysicsWorldTest, StepRunsFixedStepsAndCarriesTheRemainder) {
    const float dt = world.Settings().fixedDt;
    EXPECT_EQ(world.Step(dt * 0.5f), 0);
    // The half step left from the call before counts: 0.5 + 0.6 = 1.1 runs one step and carries
    // 0.1. The next call has 2.1 and runs two.
    EXPECT_EQ(world.Step(dt * 0.6f), 1);
    EXPECT_EQ(world.Step(dt * 2.0f), 2);
    // A long frame is capped at maxSubSteps instead of running all hundred steps. The negative and
    // NaN times that follow run none.
    EXPECT_EQ(world.Step(dt * 100.0f), world.Settings().maxSubSteps);
    EXPECT_EQ(world.Step(-1.0f), 0);
    EXPECT_EQ(world.Step(NAN), 0);
    EXPECT_GT(world.LastFixedStepMs(), 0.0);
}

// Two worlds built and stepped alike hash alike; the least change to one body's pose,
// velocity or state, or to the time carried to the next step, tells them apart.
TEST(PhysicsWorldStateHash, IsEqualForEqualWorldsAndTellsTheLeastChange) {
    // Returns the coin handles so that a case can alter one of them. Every call makes the same
    // bodies in the same order and steps them equally, which is what makes the hashes comparable.
    auto build = [](PhysicsWorld& w) {
        BodyDesc floor;
        floor.shape = w.CreateBoxShape({10.0f, 0.25f, 10.0f}).value();
        floor.type = BodyType::Static;
        floor.position = {0.0f, -0.25f, 0.0f};
        w.CreateBody(floor).value();
        BodyDesc coin;
        coin.shape = w.CreateCoinShape(kCoinRadius, kCoinThickness).value();
        std::vector<BodyHandle> coins;
        for (int i = 0; i < 3; ++i) {
            coin.position = {0.3f * static_cast<float>(i), 0.5f + 0.2f * static_cast<float>(i),
                             0.0f};
            coins.push_back(w.CreateBody(coin).value());
        }
        // Still falling, so every coin is awake and moving.
        for (int i = 0; i < 10; ++i) {
            w.Step(kFrame);
        }
        return coins;
    };
    PhysicsWorld reference;
    build(reference);
    struct Case {
        const char* change;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*apply)(PhysicsWorld&, BodyHandle);
    };
    const Case cases[] = {
        {"nothing", [](PhysicsWorld&, BodyHandle) {}},
        {"position",
         [](PhysicsWorld& w, BodyHandle b) {
             glm::vec3 p = w.GetPosition(b);
             // Moves x to the very next float, the smallest change that can be stored, so a hash
             // that rounded its input would fail here.
             p.x = std::nextafter(p.x, 1.0f);
             w.SetPosition(b, p);
         }},
        {"velocity",
         [](PhysicsWorld& w, BodyHandle b) {
             glm::vec3 v = w.GetLinearVelocity(b);
             v.z = std::nextafter(v.z, 1.0f);
             w.SetLinearVelocity(b, v);
         }},
        {"spin",
         [](PhysicsWorld& w, BodyHandle b) {
             w.SetAngularVelocity(b, {0, 1e-6f, 0});
         }},
        {"asleep", [](PhysicsWorld& w, BodyHandle b) { w.Sleep(b); }},
        {"disabled", [](PhysicsWorld& w, BodyHandle b) { w.SetEnabled(b, false); }},
        {"carried time", [](PhysicsWorld& w, BodyHandle) { w.Step(kFrame * 0.25f); }},
    };
    for (const Case& c : cases) {
        // Each case gets a newly built world, so its difference from the reference is its own
        // change alone.
        PhysicsWorld other;
        const std::vector<BodyHandle> coins = build(other);
        c.apply(other, coins[1]);
        // The control case: without it, a hash that differed on every call would pass all the
        // others.
        if (std::string(c.change) == "nothing") {
            EXPECT_EQ(other.StateHash(), reference.StateHash());
        } else {
            EXPECT_NE(other.StateHash(), reference.StateHash()) << c.change;
        }
    }
}

TEST_F(PhysicsWorldTest, DroppedCoinRestsOnAThinTrayWithoutTunnelling) {
    // The tray is only 0.1 thick. Starting at 5 downwards from a height of 3, the coin arrives at
    // about 9, which is 0.15 in a sixtieth of a second and more than the tray's thickness.
    Floor(0.05f);
    const BodyHandle coin = Coin({0.0f, 3.0f, 0.0f});
    world.SetLinearVelocity(coin, {0.0f, -5.0f, 0.0f});
    Run(3.0f);
    EXPECT_NEAR(world.GetPosition(coin).y, kCoinThickness * 0.5f, 0.02f);
    EXPECT_TRUE(world.IsSleeping(coin));
}

TEST_F(PhysicsWorldTest, CoinsStackAndComeToRest) {
    Floor();
    std::vector<BodyHandle> stack;
    for (int i = 0; i < 8; ++i) {
        // Spaced 0.2 apart at a thickness of 0.16, the coins start with gaps of 0.04 and fall
        // together. Coin 7 starts at 1.5 and should rest at 0.16 * 7.5 = 1.2.
        stack.push_back(Coin({0.0f, 0.1f + 0.2f * static_cast<float>(i), 0.0f}));
    }
    Run(4.0f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p = world.GetPosition(stack[i]);
        EXPECT_NEAR(p.y, kCoinThickness * (0.5f + static_cast<float>(i)), 0.03f) << i;
        EXPECT_NEAR(p.x, 0.0f, 0.1f) << i;
        EXPECT_TRUE(world.IsSleeping(stack[i])) << i;
    }
}

TEST_F(PhysicsWorldTest, LockedTowerStandsThenToppleOnceReleased) {
    Floor(0.25f, 60.0f);
    std::vector<BodyHandle> tower;
    // Each layer is one centre coin and five on a ring of radius 1. Odd layers are turned by 36
    // degrees, so a ring coin lies across two coins below it. Twenty layers of six make the 120
    // checked below.
    for (int layer = 0; layer < 20; ++layer) {
        const float y = kCoinThickness * 0.5f + 0.16f * static_cast<float>(layer);
        tower.push_back(Coin({0.0f, y, 0.0f}));
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(k) / 5.0f +
                            (layer % 2 == 1 ? 3.14159265f / 5.0f : 0.0f);
            tower.push_back(Coin({std::cos(a), y, std::sin(a)}));
        }
    }
    ASSERT_EQ(tower.size(), 120u);
    for (BodyHandle h : tower) {
        // Locks x and all rotation but leaves y and z free, so the tower still has to carry its
        // own weight.
        world.SetFreeze(h, glm::bvec3(true, false, false), glm::bvec3(true));
    }
    const float top = world.GetPosition(tower.back()).y;
    Run(10.0f);
    EXPECT_NEAR(world.GetPosition(tower.back()).y, top, 0.02f);
    for (BodyHandle h : tower) {
        EXPECT_NEAR(world.GetRotation(h).w, 1.0f, 1e-4f);
    }

    for (BodyHandle h : tower) {
        // Released before the push, because a frozen x axis would hold against the x part of the
        // added velocity.
        world.SetFreeze(h, glm::bvec3(false), glm::bvec3(false));
    }
    // Six coins a layer puts indices 60 to 119 in the upper ten layers. Pushing only those shears
    // the tower in the middle instead of sliding it as a whole.
    for (int i = 60; i < 120; ++i) {
        world.AddVelocity(tower[i], {1.5f, 0.0f, 0.5f});
    }
    Run(20.0f);
    float highest = 0.0f;
    for (BodyHandle h : tower) {
        highest = std::max(highest, world.GetPosition(h).y);
        // A coin well below the floor's top has gone through it or over its edge; the floor
        // reaches 60 each way to catch the spread.
        EXPECT_GT(world.GetPosition(h).y, -0.1f);
    }
    // The top layer starts at 0.08 + 19 * 0.16 = 3.12, so the highest coin must end below about
    // 2.12. A tower that merely shifted would fail.
    EXPECT_LT(highest, top - 1.0f);
    EXPECT_EQ(world.AwakeBodyCount(), 0u);
}

TEST_F(PhysicsWorldTest, KinematicPusherShovesCoinsForward) {
    Floor();
    BodyDesc pd;
    pd.shape = world.CreateBoxShape({2.0f, 0.4f, 0.5f}).value();
    pd.type = BodyType::Kinematic;
    pd.position = {0.0f, 0.4f, -3.0f};
    const BodyHandle pusher = world.CreateBody(pd).value();
    std::vector<BodyHandle> coins;
    for (int i = 0; i < 4; ++i) {
        coins.push_back(Coin({-1.2f + 0.8f * static_cast<float>(i), 0.08f, -2.0f}));
    }
    Run(1.0f);
    for (int frame = 1; frame <= 90; ++frame) {
        // The plate travels from z = -3 to z = -1 in 90 frames, about 1.33 per second. Its target
        // is set before every Step, so it advances in small moves rather than one jump.
        const float z = -3.0f + 2.0f * static_cast<float>(frame) / 90.0f;
        world.MoveKinematic(pusher, {0.0f, 0.4f, z}, glm::quat(1, 0, 0, 0));
        world.Step(kFrame);
    }
    EXPECT_NEAR(world.GetPosition(pusher).z, -1.0f, 1e-4f);
    for (BodyHandle c : coins) {
        // The plate is 0.5 deep on each side of its centre, so its front face ends at z = -0.5. A
        // coin centre behind that was passed over or run through.
        EXPECT_GT(world.GetPosition(c).z, -1.0f + 0.5f) << "coin left behind the plate";
    }
}

TEST_F(PhysicsWorldTest, TriggerReportsEachEntryOnceAndIgnoresStaticNeighbours) {
    Floor();
    BodyDesc td;
    td.shape = world.CreateBoxShape({1.0f, 1.0f, 1.0f}).value();
    td.type = BodyType::Static;
    td.trigger = true;
    // Spans y from -0.5 to 1.5, so it cuts into the floor from the start. That static pair must
    // not show up among the entries.
    td.position = {0.0f, 0.5f, 0.0f};  // overlaps the floor
    const BodyHandle trigger = world.CreateBody(td).value();
    std::vector<std::pair<BodyHandle, BodyHandle>> entries;
    world.SetTriggerCallback([&](BodyHandle t, BodyHandle o) { entries.emplace_back(t, o); });

    const BodyHandle coin = Coin({0.0f, 3.0f, 0.0f});
    Run(2.0f);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, trigger);
    EXPECT_EQ(entries[0].second, coin);
    // Resting at the usual height inside the trigger shows that the trigger detects the coin
    // without holding it up.
    EXPECT_NEAR(world.GetPosition(coin).y, kCoinThickness * 0.5f, 0.02f) << "trigger pushed";

    // Leaving and coming back counts as a new entry. The run in between gives the world steps in
    // which the coin is outside; two teleports in a row would leave none.
    world.SetPosition(coin, {5.0f, 0.1f, 0.0f});
    Run(0.5f);
    world.SetPosition(coin, {0.0f, 0.1f, 0.0f});
    Run(0.5f);
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(PhysicsWorldTest, CallbackMayDestroyBodiesItIsToldAbout) {
    Floor();
    BodyDesc td;
    td.shape = world.CreateBoxShape({2.0f, 0.5f, 2.0f}).value();
    td.type = BodyType::Static;
    td.trigger = true;
    td.position = {0.0f, 0.5f, 0.0f};
    (void)world.CreateBody(td).value();
    const BodyHandle a = Coin({0.0f, 1.5f, 0.0f});
    // Same height as the first coin and 1.0 away, more than two radii, so both fall alike without
    // touching and reach the trigger together.
    const BodyHandle b = Coin({0.0f, 1.5f, 1.0f});
    int calls = 0;
    world.SetTriggerCallback([&](BodyHandle, BodyHandle other) {
        ++calls;
        // The first call destroys both coins, including the one whose entry is still due. That
        // second entry must then be dropped, which is why exactly one call is expected.
        world.DestroyBody(a);
        world.DestroyBody(b);
        // Stepping from inside a callback is refused and reports zero steps, so the world cannot
        // re-enter its own step.
        EXPECT_EQ(world.Step(kFrame), 0);
        (void)other;
    });
    Run(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_FALSE(world.IsValid(b));
}

TEST_F(PhysicsWorldTest, CollisionEnterReportedOncePerNewContact) {
    Floor();
    const BodyHandle coin = Coin({0.0f, 1.0f, 0.0f});
    std::vector<CollisionEvent> events;
    world.SetCollisionCallback([&](const CollisionEvent& e) { events.push_back(e); });
    Run(2.0f);
    ASSERT_EQ(events.size(), 1u);
    // The order of the two bodies in an event is not fixed, so the coin may be on either side.
    EXPECT_TRUE(events[0].a == coin || events[0].b == coin);
    // The fall ends when the centre is at 0.08, so the drop is 0.92 and the speed sqrt(2 * 9.81 *
    // 0.92), about 4.25.
    EXPECT_NEAR(events[0].relativeSpeed, std::sqrt(2.0f * 9.81f * (1.0f - 0.08f)), 0.5f);
    EXPECT_NEAR(events[0].point.y, 0.0f, 0.05f);

    // At 3 upwards the coin rises about 0.46 and lands again. Contact is lost in between, so the
    // landing is a second event; while the coin merely lay there, none was added.
    world.AddVelocity(coin, {0.0f, 3.0f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PhysicsWorldTest, RayCastTakesTheNearestHitOnTheMaskedLayers) {
    const ShapeId box = world.CreateBoxShape({1.0f, 0.1f, 1.0f}).value();
    auto plate = [&](float y, int layer, bool trigger) {
        BodyDesc d;
        d.shape = box;
        d.type = BodyType::Static;
        d.position = {0.0f, y, 0.0f};
        d.layer = layer;
        d.trigger = trigger;
        // Gives the three plates different values, 30, 50 and 31, so a hit can be matched to its
        // body by value as well as by handle.
        d.userValue = static_cast<std::uint64_t>(layer * 10 + (trigger ? 1 : 0));
        return world.CreateBody(d).value();
    };
    const BodyHandle low = plate(0.0f, 3, false);
    const BodyHandle mid = plate(2.0f, 5, false);
    const BodyHandle trig = plate(4.0f, 3, true);
    const glm::vec3 origin{0.0f, 10.0f, 0.0f};
    // Deliberately of length 2: the distances checked below are in world units, which holds only
    // if the direction's length does not scale them.
    const glm::vec3 down{0.0f, -2.0f, 0.0f};

    struct Case {
        std::uint32_t mask;
        bool triggers;
        float maxDistance;
        std::optional<BodyHandle> expected;
    };
    // From y = 10 the lowest plate's top at 0.1 is 9.9 away, so a limit of 9 misses it. A limit of
    // zero finds nothing even with all layers in the mask.
    const std::vector<Case> cases = {
        {1u << 3, false, 30.0f, low},         {(1u << 3) | (1u << 5), false, 30.0f, mid},
        {1u << 3, true, 30.0f, trig},         {1u << 7, false, 30.0f, std::nullopt},
        {1u << 3, false, 9.0f, std::nullopt}, {0xFFFFFFFFu, false, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hit = world.RayCast(origin, down, c.maxDistance, c.mask, c.triggers);
        // Stops the test on a mismatch, since the checks below read both optionals as soon as
        // there is a hit.
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.mask;
        if (hit) {
            EXPECT_EQ(hit->body, *c.expected);
            EXPECT_EQ(hit->userValue, world.GetUserValue(*c.expected));
            const float top = world.GetPosition(*c.expected).y + 0.1f;
            EXPECT_NEAR(hit->point.y, top, 1e-3f);
            EXPECT_NEAR(hit->distance, 10.0f - top, 1e-3f);
            EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
        }
    }
    // A direction of zero length gives no hit rather than an error. A disabled body is likewise
    // passed over, even on a matching layer.
    EXPECT_FALSE(world.RayCast(origin, glm::vec3(0.0f), 30.0f, 0xFFFFFFFFu).has_value());
    world.SetEnabled(low, false);
    EXPECT_FALSE(world.RayCast(origin, down, 30.0f, 1u << 3).has_value());
}

TEST_F(PhysicsWorldTest, DestroyedHandleStaysInvalidWhenItsSlotIsReused) {
    const BodyHandle first = Coin({0.0f, 1.0f, 0.0f});
    world.SetUserValue(first, 11);
    world.DestroyBody(first);
    EXPECT_FALSE(world.IsValid(first));
    const BodyHandle second = Coin({3.0f, 1.0f, 0.0f});
    world.SetUserValue(second, 22);
    // The slot is taken again at once, so the index alone cannot tell the two handles apart; they
    // still have to compare unequal.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_FALSE(world.IsValid(first));
    // Calls through the old handle must do nothing. If they reached the reused slot, the second
    // coin would move to x = 9 or disappear.
    world.SetPosition(first, {9.0f, 9.0f, 9.0f});
    world.DestroyBody(first);
    EXPECT_TRUE(world.IsValid(second));
    EXPECT_EQ(world.GetUserValue(first), 0u);
    EXPECT_EQ(world.GetUserValue(second), 22u);
    EXPECT_FLOAT_EQ(world.GetPosition(second).x, 3.0f);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_FALSE(world.IsValid(BodyHandle{}));
}

TEST_F(PhysicsWorldTest, DisabledBodyIsNotSimulatedAndKeepsItsState) {
    Floor();
    const BodyHandle coin = Coin({0.0f, 2.0f, 0.0f});
    // Lets the coin pick up speed first, so that the kept velocity is not simply zero.
    Run(0.2f);
    const glm::vec3 pose = world.GetPosition(coin);
    const glm::vec3 velocity = world.GetLinearVelocity(coin);
    world.SetEnabled(coin, false);
    Run(1.0f);
    // Compared exactly, since a body that is not simulated must not change by even a rounding
    // error.
    EXPECT_EQ(world.GetPosition(coin), pose);
    EXPECT_EQ(world.GetLinearVelocity(coin), velocity);
    EXPECT_FALSE(world.IsEnabled(coin));
    world.SetEnabled(coin, true);
    Run(2.0f);
    EXPECT_NEAR(world.GetPosition(coin).y, kCoinThickness * 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, FrozenAxesHold) {
    Floor();
    const BodyHandle coin = Coin({0.0f, 0.08f, 0.0f});
    world.SetFreeze(coin, glm::bvec3(true, false, false), glm::bvec3(false, true, false));
    EXPECT_EQ(world.GetFrozenPosition(coin), glm::bvec3(true, false, false));
    EXPECT_EQ(world.GetFrozenRotation(coin), glm::bvec3(false, true, false));
    world.SetLinearVelocity(coin, {3.0f, 0.0f, 2.0f});
    world.SetAngularVelocity(coin, {0.0f, 5.0f, 0.0f});
    Run(0.5f);
    EXPECT_FLOAT_EQ(world.GetPosition(coin).x, 0.0f);
    // Shows the lock holds one axis only: z stays free and the coin slides on, while x neither
    // moves nor keeps the velocity of 3 it was given.
    EXPECT_GT(world.GetPosition(coin).z, 0.3f);
    EXPECT_NEAR(world.GetAngularVelocity(coin).y, 0.0f, 1e-3f) << "the spin of 5 was let through";
    EXPECT_EQ(world.GetLinearVelocity(coin).x, 0.0f);
}

TEST_F(PhysicsWorldTest, KinematicSwitchFreezesAndReleases) {
    Floor();
    const BodyHandle coin = Coin({0.0f, 2.0f, 0.0f});
    world.SetKinematic(coin, true);
    EXPECT_EQ(world.GetType(coin), BodyType::Kinematic);
    Run(1.0f);
    EXPECT_FLOAT_EQ(world.GetPosition(coin).y, 2.0f);
    world.SetKinematic(coin, false);
    // The default mass of 1 has to come back with the switch; without it the coin would not fall
    // as a dynamic body again.
    EXPECT_FLOAT_EQ(world.GetMass(coin), 1.0f);
    Run(2.0f);
    EXPECT_NEAR(world.GetPosition(coin).y, kCoinThickness * 0.5f, 0.02f);
}

// Drops 40 coins, staggered in x and z and each turned 0.1 radians further than the last, so they
// collide in many ways. Nothing is random, and the positions after 180 frames are returned for an
// exact comparison.
std::vector<glm::vec3> SimulatePile() {
    PhysicsWorld w;
    BodyDesc floor;
    floor.shape = w.CreateBoxShape({5.0f, 0.25f, 5.0f}).value();
    floor.type = BodyType::Static;
    floor.position = {0.0f, -0.25f, 0.0f};
    (void)w.CreateBody(floor);
    const ShapeId coin = w.CreateCoinShape(kCoinRadius, kCoinThickness).value();
    std::vector<BodyHandle> bodies;
    for (int i = 0; i < 40; ++i) {
        BodyDesc d;
        d.shape = coin;
        d.position = {0.3f * static_cast<float>(i % 5), 0.5f + 0.25f * static_cast<float>(i),
                      0.2f * static_cast<float>(i % 3)};
        d.rotation = glm::angleAxis(0.1f * static_cast<float>(i), glm::vec3(1, 0, 0));
        bodies.push_back(w.CreateBody(d).value());
    }
    for (int i = 0; i < 180; ++i) {
        w.Step(kFrame);
    }
    std::vector<glm::vec3> out;
    for (BodyHandle h : bodies) {
        out.push_back(w.GetPosition(h));
    }
    return out;
}

TEST(PhysicsWorldDeterminism, SameSceneGivesIdenticalPoses) {
    // Exact equality with no tolerance: in a pile, one differing bit soon grows into different
    // poses.
    EXPECT_EQ(SimulatePile(), SimulatePile());
}

TEST_F(PhysicsWorldTest, MaterialsByName) {
    const MaterialId tri = world.RegisterMaterial("Cointriangle", {0.9f, 0.0f, 0.0f}).value();
    const MaterialId plain = world.RegisterMaterial("Coin", {0.3f, 0.0f, 0.0f}).value();
    // Registering a name again keeps its id, so bodies that already use the material stay linked
    // to it. Lookup is case-sensitive, as the search for "coin" shows.
    EXPECT_EQ(world.RegisterMaterial("Cointriangle", {0.8f, 0.0f, 0.0f}).value(), tri);
    EXPECT_FALSE(world.RegisterMaterial("", {}).ok());
    EXPECT_EQ(world.FindMaterial("Coin"), plain);
    EXPECT_FALSE(world.FindMaterial("coin").has_value());
    const BodyHandle coin = Coin({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(world.GetMaterialName(coin), "Default");
    world.SetMaterial(coin, tri);
    EXPECT_EQ(world.GetMaterialName(coin), "Cointriangle");
    // An id that was never registered is ignored, and the coin keeps the material it had.
    world.SetMaterial(coin, MaterialId{99});
    EXPECT_EQ(world.GetMaterial(coin), tri);
}

TEST_F(PhysicsWorldTest, HighFrictionMaterialHoldsACoinOnASlope) {
    const MaterialId grip = world.RegisterMaterial("Grip", {1.0f, 0.0f, 0.0f}).value();
    const MaterialId ice = world.RegisterMaterial("Ice", {0.05f, 0.0f, 0.0f}).value();
    // A slope of 0.3 radians needs a friction of about tan 0.3 = 0.31 to hold a coin. The grip
    // value of 1.0 lies well above that and the ice value of 0.05 well below.
    const glm::quat tilt = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    BodyDesc slope;
    slope.shape = world.CreateBoxShape({5.0f, 0.25f, 5.0f}).value();
    slope.type = BodyType::Static;
    slope.rotation = tilt;
    slope.material = grip;
    (void)world.CreateBody(slope);
    const glm::vec3 up = tilt * glm::vec3(0, 1, 0);
    // 0.34 is the slab's half height 0.25 plus the coin's 0.08, with a gap of 0.01. The two coins
    // are set apart along x, the tilt axis, so both start equally high on the slope.
    const BodyHandle held = Coin(up * 0.34f + glm::vec3(-1.5f, 0, 0));
    const BodyHandle slides = Coin(up * 0.34f + glm::vec3(1.5f, 0, 0));
    world.SetRotation(held, tilt);
    world.SetRotation(slides, tilt);
    world.SetMaterial(held, grip);
    world.SetMaterial(slides, ice);
    Run(1.0f);
    EXPECT_LT(glm::length(world.GetPosition(held) - (up * 0.34f + glm::vec3(-1.5f, 0, 0))), 0.1f);
    EXPECT_GT(glm::length(world.GetPosition(slides) - (up * 0.34f + glm::vec3(1.5f, 0, 0))), 0.5f);
}

TEST_F(PhysicsWorldTest, ScaledCoinRestsAtItsScaledThickness) {
    Floor();
    const BodyHandle coin = Coin({0.0f, 1.0f, 0.0f});
    // Scaling a body that exists and creating one with a scale must both work. Resting heights
    // grow with the factor: 0.08 * 2 = 0.16 and 0.08 * 3 = 0.24.
    world.SetScale(coin, 2.0f);
    BodyDesc d;
    d.shape = coinShape;
    d.scale = 3.0f;
    d.position = {4.0f, 1.0f, 0.0f};
    const BodyHandle big = world.CreateBody(d).value();
    Run(3.0f);
    EXPECT_NEAR(world.GetPosition(coin).y, kCoinThickness, 0.02f);
    EXPECT_NEAR(world.GetPosition(big).y, kCoinThickness * 1.5f, 0.02f);
    EXPECT_FLOAT_EQ(world.GetScale(big), 3.0f);
    // Aimed 1.2 from the centre, outside the unscaled radius of 0.45 but inside the scaled 1.35,
    // so it hits only if ray casts see the scale too.
    const auto hit = world.RayCast({4.0f + 1.2f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, 1u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, big);
}

TEST_F(PhysicsWorldTest, CoinInertiaIsASolidCylinder) {
    const glm::vec3 i = PhysicsWorld::CoinInertia(2.0f, 0.5f, 0.2f);
    // About the axis it is m * r² / 2 = 2 * 0.25 / 2 = 0.25. Across it the formula is m * (3r² +
    // h²) / 12, the same for x and z because the coin is round.
    EXPECT_FLOAT_EQ(i.y, 0.25f);
    EXPECT_FLOAT_EQ(i.x, 2.0f * (3.0f * 0.25f + 0.04f) / 12.0f);
    EXPECT_FLOAT_EQ(i.z, i.x);
}

TEST_F(PhysicsWorldTest, MovedBodiesListsOnlyAwakeBodiesWithTheirPoses) {
    Floor();
    BodyDesc d;
    d.shape = world.CreateCoinShape(kCoinRadius, kCoinThickness).value();
    d.position = {0.0f, 2.0f, 0.0f};
    d.userValue = 7;
    const BodyHandle falling = world.CreateBody(d).value();
    d.position = {3.0f, 0.08f, 0.0f};
    // Lies at its exact resting height and asleep, so it has no reason to wake, and only the
    // falling coin should be listed.
    d.startAsleep = true;
    (void)world.CreateBody(d).value();
    world.Step(kFrame);
    ASSERT_EQ(world.MovedBodies().size(), 1u);
    EXPECT_EQ(world.MovedBodies()[0].body, falling);
    EXPECT_EQ(world.MovedBodies()[0].userValue, 7u);
    EXPECT_EQ(world.MovedBodies()[0].position, world.GetPosition(falling));
}

TEST_F(PhysicsWorldTest, BadInputIsRefused) {
    EXPECT_FALSE(world.CreateBoxShape({1.0f, 0.0f, 1.0f}).ok());
    EXPECT_FALSE(world.CreateCoinShape(0.45f, 0.16f, 3).ok());
    // Four points in one plane enclose no volume, so no hull can be made. Raising the last one off
    // the plane, as in tetra, is enough.
    const std::vector<glm::vec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    EXPECT_FALSE(world.CreateConvexHullShape(flat).ok());
    const std::vector<glm::vec3> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    EXPECT_TRUE(world.CreateConvexHullShape(tetra).ok());
    // Index 9 points past the four vertices, so the mesh must be refused rather than read out of
    // bounds.
    const std::vector<std::uint32_t> badIndices = {0, 1, 9};
    EXPECT_FALSE(world.CreateMeshShape(tetra, badIndices).ok());
    const std::vector<std::uint32_t> tri = {0, 1, 2};
    const ShapeId mesh = world.CreateMeshShape(tetra, tri).value();
    BodyDesc d;
    d.shape = mesh;
    // From here one description is reused and spoilt in one way at a time. Each bad value must be
    // put right before the next is tried, or a refusal could have the wrong cause.
    EXPECT_FALSE(world.CreateBody(d).ok()) << "dynamic mesh";
    d.type = BodyType::Static;
    EXPECT_TRUE(world.CreateBody(d).ok());
    d.shape = ShapeId{999};
    EXPECT_FALSE(world.CreateBody(d).ok());
    d.shape = world.CreateSphereShape(0.5f).value();
    // Layers are bits of a 32-bit mask, so 31 is the highest that can be used.
    d.layer = 32;
    EXPECT_FALSE(world.CreateBody(d).ok());
    d.layer = 0;
    d.type = BodyType::Dynamic;
    d.mass = 0.0f;
    EXPECT_FALSE(world.CreateBody(d).ok());
}

TEST_F(PhysicsWorldTest, CompoundShapeRestsOnItsLowestChild) {
    Floor();
    const ShapeId cube = world.CreateBoxShape({0.25f, 0.25f, 0.25f}).value();
    const std::vector<CompoundChild> children = {
        {cube, {-1.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)},
        {cube, {1.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)},
    };
    BodyDesc d;
    d.shape = world.CreateCompoundShape(children).value();
    d.position = {0.0f, 2.0f, 0.0f};
    const BodyHandle dumbbell = world.CreateBody(d).value();
    Run(2.0f);
    // The body's origin lies between the cubes with nothing under it. A height of 0.25, half a
    // cube, shows that the children carry the body at their own offsets.
    EXPECT_NEAR(world.GetPosition(dumbbell).y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Between two rim points the hull coin's edge lies inside the circle; the cylinder is round.
TEST(PhysicsWorldCoinCollision, HullIsManySidedAndCylinderIsRound) {
    for (CoinCollision kind : {CoinCollision::Hull, CoinCollision::Cylinder}) {
        // The collision kind is part of the settings a world is constructed with, so each kind
        // gets a world of its own.
        WorldSettings settings;
        settings.coinCollision = kind;
        PhysicsWorld world(settings);
        BodyDesc d;
        d.shape = world.CreateCoinShape(kCoinRadius, kCoinThickness).value();
        d.type = BodyType::Static;
        (void)world.CreateBody(d);
        // Half-way between the rim points at 0 and 30 degrees.
        const float a = 15.0f * 3.14159265f / 180.0f;
        const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
        const auto hit = world.RayCast(out * 3.0f, -out, 5.0f, ~0u);
        ASSERT_TRUE(hit.has_value());
        // The ray starts 3 out and runs straight at the centre, so what is left of the 3 is the
        // coin's extent in that direction. For twelve sides that is about 0.45 * cos 15° = 0.435,
        // which the limit of 0.444 tells apart from a circle.
        const float reach = 3.0f - hit->distance;
        if (kind == CoinCollision::Cylinder) {
            EXPECT_NEAR(reach, kCoinRadius, 0.003f);
        } else {
            EXPECT_LT(reach, kCoinRadius - 0.006f);
        }
    }
}

}  // namespace
}  // namespace engine
