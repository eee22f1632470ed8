/*
 * Simulates one minute of the coin tray, once through engine::PhysicsWorld and once in a plain
 * Bullet world, and compares step times, tower stability and how many bodies stay awake. Both
 * runners build the same boxes and pieces from BenchBoard.h, then repeat one cycle per frame: move
 * the pusher, time the step alone, count awake bodies, and every half second return one fallen
 * coin to the drop zone. The results gather in a Figures, which Report turns into counters. The
 * two loops must stay alike in geometry, friction and recycling, or the comparison loses its
 * meaning.
 */
#include "bench/engine/physics/BenchBoard.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace benchboard;

constexpr int kFrames = 60 * 60;  // one simulated minute

// Where a coin that left the tray comes back: the drop zone behind z -10.5, like a tap.
glm::vec3 DropPoint(int n) {
    // Eight columns 0.7 apart, from x -16.5 to -11.6; n = 8 starts again at the first. The height
    // of 1.3 clears the pusher's top at 0.8, since the plate lies under z -11 when at rest.
    return {kTrayX - 2.5f + 0.7f * static_cast<float>(n % 8), 1.3f, -11.0f};
}

// Results of one run. While the frames run, awake holds a sum over frames; the runners divide it
// by kFrames before calling Report. towerDrop is positive when the tower has sunk.
struct Figures {
    std::vector<double> frameMs;
    float towerDrop = 0.0f;
    double awake = 0.0;
};

// Sorts frameMs in place, so the frame order is lost afterwards. There must be at least one frame,
// as size() - 1 would wrap round on an empty vector. Indices are cut to whole numbers: with 3600
// frames the median is element 1799 and the 99th percentile element 3563.
void Report(benchmark::State& state, Figures& f) {
    std::sort(f.frameMs.begin(), f.frameMs.end());
    const auto at = [&](double q) {
        return f.frameMs[static_cast<std::size_t>(q * static_cast<double>(f.frameMs.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["tower_drop"] = f.towerDrop;
    state.counters["awake_avg"] = f.awake;
}

// Builds a new world in each iteration, so no sleeping state or displaced coin carries over. The
// benchmark's own time includes this setup, while the frame figures cover only Step.
void RunEngine(benchmark::State& state, const engine::WorldSettings& settings, int total,
               bool tower) {
    for (auto _ : state) {
        engine::PhysicsWorld world(settings);
        auto coinShape = world.CreateCoinShape(kCoinRadius, kCoinThickness).value();
        auto coin = world.RegisterMaterial("Coin", {0.3f, 0.0f, 0.0f}).value();
        auto locked = world.RegisterMaterial("Cointriangle", {0.6f, 0.0f, 0.0f}).value();
        auto tray = world.RegisterMaterial("Tray", {0.4f, 0.0f, 0.0f}).value();
        for (const Box& b : TrayBoxes()) {
            engine::BodyDesc d;
            d.shape = world.CreateBoxShape(b.half).value();
            d.type = engine::BodyType::Static;
            d.position = b.center;
            d.trigger = b.trigger;
            d.material = tray;
            (void)world.CreateBody(d);
        }
        engine::BodyDesc pd;
        pd.shape = world.CreateBoxShape(kPusherHalf).value();
        pd.type = engine::BodyType::Kinematic;
        pd.position = {kTrayX, kPusherHalf.y, kPusherRestZ};
        pd.material = tray;
        const engine::BodyHandle pusher = world.CreateBody(pd).value();

        std::vector<engine::BodyHandle> coins;
        std::vector<engine::BodyHandle> towerCoins;
        for (const Piece& p : BoardPieces(total, tower)) {
            engine::BodyDesc d;
            d.shape = coinShape;
            d.mass = 1.0f;
            d.position = p.position;
            d.material = p.locked ? locked : coin;
            const engine::BodyHandle h = world.CreateBody(d).value();
            if (p.locked) {
                world.SetFreeze(h, glm::bvec3(true, false, false), glm::bvec3(true));
                towerCoins.push_back(h);
            }
            // Tower coins go into both lists: they are recycled like loose ones if they fall, and
            // towerCoins picks out those whose height is measured.
            coins.push_back(h);
        }
        auto heights = [&] {
            std::vector<float> ys;
            for (auto h : towerCoins) {
                ys.push_back(world.GetPosition(h).y);
            }
            return ys;
        };
        // Taken before the first step as the reference height. Heights are coin centres, so a
        // fresh tower gives 0.08 + 19 * 0.16 = 3.12. Without a tower both readings are 0, and so
        // is the drop.
        const float top0 = TowerTop(heights());
        Figures f;
        int dropped = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Frame + 1 gives the time at the end of the step, so the pusher is sent to where it
            // should be once the step is done. A full stroke lasts 5 s, which makes 12 strokes in
            // the run.
            const float t = static_cast<float>(frame + 1) * kFrame;
            world.MoveKinematic(pusher, {kTrayX, kPusherHalf.y, PusherZ(t)}, glm::quat(1, 0, 0, 0));
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            f.frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            f.awake += static_cast<double>(world.AwakeBodyCount());
            // Returns at most one coin every 30 frames, the first in creation order that lies
            // below y -1, where the catchers begin. The others wait for a later check, so coins
            // come back singly and not in a heap; the run has 120 such checks.
            if (frame % 30 == 0) {
                for (auto h : coins) {
                    if (world.GetPosition(h).y < -1.0f) {
                        world.SetPose(h, DropPoint(dropped++), glm::quat(1, 0, 0, 0));
                        // Replaces the speed and spin gained in the fall, so each returned coin
                        // enters the same way.
                        world.SetLinearVelocity(h, {0, -5, 0});
                        world.SetAngularVelocity(h, {0, 0, 0});
                        break;
                    }
                }
            }
        }
        f.towerDrop = top0 - TowerTop(heights());
        f.awake /= kFrames;
        Report(state, f);
    }
}

// The same board as btCylinderShape coins in a Bullet world left at its defaults.
void RunBare(benchmark::State& state, int total, bool tower) {
    for (auto _ : state) {
        // Declaration order matters: the world keeps pointers to the four objects above it, and
        // bodies point to shapes. Destruction runs in reverse, so bodies go before shapes, and the
        // world before its parts.
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        // Creates a body, adds it to the world and returns a plain pointer; bodies keeps
        // ownership, and the pointer stays valid as that vector grows. Bullet treats mass 0 as
        // static, so inertia is worked out only for coins.
        auto add = [&](btCollisionShape* shape, float mass, glm::vec3 p, float friction) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0) {
                shape->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_friction = friction;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
            return bodies.back().get();
        };
        for (const Box& b : TrayBoxes()) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
            btRigidBody* body = add(shapes.back().get(), 0, b.center, 0.4f);
            if (b.trigger) {
                // Contacts are still detected but push nothing, so coins fall through the
                // catchers.
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
        }
        shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(kPusherHalf.x, kPusherHalf.y, kPusherHalf.z)));
        btRigidBody* pusher =
            add(shapes.back().get(), 0, {kTrayX, kPusherHalf.y, kPusherRestZ}, 0.4f);
        pusher->setCollisionFlags(pusher->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body that never sleeps wakes the coins it touches; a sleeping plate would
        // leave them at rest as it moved into them.
        pusher->setActivationState(DISABLE_DEACTIVATION);
        // Bullet takes half extents here, with the cylinder's axis along y, so coins lie flat. All
        // coins share this one shape.
        shapes.push_back(std::make_unique<btCylinderShape>(
            btVector3(kCoinRadius, kCoinThickness * 0.5f, kCoinRadius)));
        btCollisionShape* coinShape = shapes.back().get();
        std::vector<btRigidBody*> coins;
        std::vector<btRigidBody*> towerCoins;
        for (const Piece& p : BoardPieces(total, tower)) {
            // Friction matches the first value of the materials RunEngine registers: 0.6 for
            // locked coins, 0.3 for loose ones and 0.4 for the tray.
            btRigidBody* body = add(coinShape, 1.0f, p.position, p.locked ? 0.6f : 0.3f);
            if (p.locked) {
                // Blocks movement along x and all rotation, but leaves y and z free, so the tower
                // can still sink or be pushed along the stroke.
                body->setLinearFactor(btVector3(0, 1, 1));
                body->setAngularFactor(btVector3(0, 0, 0));
                towerCoins.push_back(body);
            }
            coins.push_back(body);
        }
        auto heights = [&] {
            std::vector<float> ys;
            for (auto* b : towerCoins) {
                ys.push_back(b->getWorldTransform().getOrigin().y());
            }
            return ys;
        };
        const float top0 = TowerTop(heights());
        Figures f;
        int dropped = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const float t = static_cast<float>(frame + 1) * kFrame;
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(kTrayX, kPusherHalf.y, PusherZ(t)));
            pusher->setWorldTransform(pose);
            const auto start = std::chrono::steady_clock::now();
            // The substep is as long as the frame, so each call makes exactly one solver step and
            // nothing is carried over to the next.
            world.stepSimulation(kFrame, 1, kFrame);
            f.frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            for (auto* b : coins) {
                // Counted after the timer has stopped. 300 coins awake for half the run and asleep
                // for the rest would average 150.
                f.awake += b->isActive() ? 1.0 : 0.0;
            }
            if (frame % 30 == 0) {
                for (auto* b : coins) {
                    if (b->getWorldTransform().getOrigin().y() < -1.0f) {
                        const glm::vec3 p = DropPoint(dropped++);
                        btTransform drop;
                        drop.setIdentity();
                        drop.setOrigin(btVector3(p.x, p.y, p.z));
                        b->setCenterOfMassTransform(drop);
                        b->setLinearVelocity(btVector3(0, -5, 0));
                        b->setAngularVelocity(btVector3(0, 0, 0));
                        // Setting a pose or velocity does not wake a Bullet body, so a sleeping
                        // coin would hang at the drop point without this.
                        b->activate(true);
                        break;
                    }
                }
            }
        }
        f.towerDrop = top0 - TowerTop(heights());
        f.awake /= kFrames;
        Report(state, f);
        // Bodies are destroyed before the world, whose destructor still visits the objects it
        // holds, so they have to be taken out first.
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }
}

// Sets only the solver, step and sleep values to Bullet's defaults. Other fields, such as
// coinCollision and resting, keep the engine's own, and PHYSICS_BENCH_SETTINGS is not applied
// here.
engine::WorldSettings BulletDefaults() {
    engine::WorldSettings s;
    s.fixedDt = 1.0f / 60.0f;
    s.solverIterations = 10;
    s.solverBatchSize = 128;
    s.linearSleepThreshold = 0.8f;
    s.angularSleepThreshold = 1.0f;
    s.deactivationTime = 2.0f;
    s.convexMultipointIterations = 0;
    return s;
}

// The engine's defaults plus the environment overrides, which therefore change only the Tuned
// runs.
engine::WorldSettings TunedSettings() {
    return WithOverrides(engine::WorldSettings{});
}

void BM_Board300_Bare(benchmark::State& state) {
    RunBare(state, 300, false);
}
void BM_Board300_Tuned(benchmark::State& state) {
    RunEngine(state, TunedSettings(), 300, false);
}
void BM_Board300_EngineAtBulletDefaults(benchmark::State& state) {
    RunEngine(state, BulletDefaults(), 300, false);
}
// The total includes the tower: 120 locked coins and 380 loose ones.
void BM_Tower500_Bare(benchmark::State& state) {
    RunBare(state, 500, true);
}
void BM_Tower500_Tuned(benchmark::State& state) {
    RunEngine(state, TunedSettings(), 500, true);
}
void BM_Tower500_EngineAtBulletDefaults(benchmark::State& state) {
    RunEngine(state, BulletDefaults(), 500, true);
}

}  // namespace

// One iteration is enough, as it already holds 3600 timed steps. The time in seconds covers setup
// and the whole simulated minute; the cost per step is in the millisecond counters.
BENCHMARK(BM_Board300_Bare)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Board300_Tuned)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Board300_EngineAtBulletDefaults)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Tower500_Bare)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Tower500_Tuned)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Tower500_EngineAtBulletDefaults)->Iterations(1)->Unit(benchmark::kSecond);
