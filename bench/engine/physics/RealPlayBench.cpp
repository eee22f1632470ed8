/*
 * Plays the same scripted 4200 frames in two physics worlds and reports the step times of one
 * beside the other as counters. RunRealPlay builds both boards from the shared TrayBoxes and
 * BoardPieces, decides per frame whether a tap is due, and hands the same time and tap to both
 * Frame calls. Frame adds the coin, moves the pusher, steps the world and then sweeps out lost
 * pieces, with just the step between the two clock reads. The first 600 frames run unrecorded; the
 * other 3600 give the medians, means, 99th percentiles and ratios.
 */
#include "bench/engine/physics/BenchBoard.h"
#include "engine/core/ThreadCpuClock.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

// Real play, not a resting board: a tap every 0.35 s drops a coin at spread points of the
// drop line while the pusher strokes, and pieces that fall off the tray leave. Our world and a
// bare default Bullet world get the same bodies and the same taps and are stepped in turn,
// frame by frame, so both see the same load on the machine.
namespace {

using namespace benchboard;

constexpr int kWarmFrames = 60 * 10;   // settling and the first taps, not measured
constexpr int kFrames = 60 * 60;       // one measured minute
constexpr float kTapInterval = 0.35f;  // the autoplay's rate
// Height of a piece's centre under which it counts as lost. A piece at exactly -1.0 stays, because
// both boards keep y >= kLostBelow.
constexpr float kLostBelow = -1.0f;

// The autoplay's lanes across the drop line.
glm::vec3 TapPoint(int n) {
    // Offsets from the tray's middle, ordered so that consecutive taps land at least 1.52 apart
    // after the 0.95 scaling, and a coin does not drop straight onto the one before it. Tap 10
    // wraps to entry 1 and lands at kTrayX + 0.38. n must not be negative, or the index would be
    // too.
    static constexpr float kLanes[] = {-2.6f, 0.4f, -1.2f, 2.2f, -0.4f, 1.3f, -2.0f, 2.8f, 0.f};
    return {kTrayX + kLanes[n % 9] * 0.95f, 1.3f, -10.5f};
}

// Steps are timed by the stepping thread's CPU clock (engine::ThreadCpuMs).
class EngineBoard {
public:
    EngineBoard(const engine::WorldSettings& settings, int total, bool tower) : world_(settings) {
        coinShape_ = world_.CreateCoinShape(kCoinRadius, kCoinThickness).value();
        coin_ = world_.RegisterMaterial("Coin", {0.3f, 0.0f, 0.0f}).value();
        // The first figure of the materials (0.3 coins, 0.6 locked pieces, 0.4 tray and pusher)
        // matches the friction BareBoard gives the same bodies. Change them in both places or the
        // two loads differ.
        const auto locked = world_.RegisterMaterial("Cointriangle", {0.6f, 0.0f, 0.0f}).value();
        const auto tray = world_.RegisterMaterial("Tray", {0.4f, 0.0f, 0.0f}).value();
        for (const Box& b : TrayBoxes()) {
            engine::BodyDesc d;
            d.shape = world_.CreateBoxShape(b.half).value();
            d.type = engine::BodyType::Static;
            d.position = b.center;
            d.trigger = b.trigger;
            d.material = tray;
            (void)world_.CreateBody(d);
        }
        // Kinematic: the pusher follows the poses that Frame gives it and is not pushed back by
        // the coins.
        engine::BodyDesc pd;
        pd.shape = world_.CreateBoxShape(kPusherHalf).value();
        pd.type = engine::BodyType::Kinematic;
        pd.position = {kTrayX, kPusherHalf.y, kPusherRestZ};
        pd.material = tray;
        pusher_ = world_.CreateBody(pd).value();
        for (const Piece& p : BoardPieces(total, tower)) {
            const engine::BodyHandle h = Add(p.position, p.locked ? locked : coin_);
            if (p.locked) {
                // Holds the piece's x position and all its rotation, leaving it free to move in y
                // and z. BareBoard does the same with its linear factor (0, 1, 1) and zero angular
                // factor.
                world_.SetFreeze(h, glm::bvec3(true, false, false), glm::bvec3(true));
                tower_.push_back(h);
            } else {
                loose_.push_back(h);
            }
        }
    }

    // Runs one frame and returns the step's milliseconds. The tap comes first so that the new coin
    // takes part in this very step, and the sweep comes last so that it judges the positions the
    // step produced. Creating and destroying bodies stays outside the timed part.
    double Frame(float t, std::optional<glm::vec3> tap) {
        if (tap) {
            loose_.push_back(Add(*tap, coin_));
        }
        world_.MoveKinematic(pusher_, {kTrayX, kPusherHalf.y, PusherZ(t)}, glm::quat(1, 0, 0, 0));
        const double start = engine::ThreadCpuMs();
        world_.Step(kFrame);
        const double ms = engine::ThreadCpuMs() - start;
        // The predicate destroys the body in the same visit that drops its handle, so loose_ keeps
        // no handle to a destroyed body. Tower pieces are not swept and stay counted in Pieces
        // wherever they end up.
        std::erase_if(loose_, [&](engine::BodyHandle h) {
            if (world_.GetPosition(h).y >= kLostBelow) {
                return false;
            }
            world_.DestroyBody(h);
            return true;
        });
        return ms;
    }

    std::size_t Awake() const { return world_.AwakeBodyCount(); }
    std::size_t Pieces() const { return loose_.size() + tower_.size(); }
    // Passes the centre heights of the tower pieces to the shared helper, qualified because this
    // method hides its name. RunRealPlay calls it on boards without a tower too, so the helper has
    // to accept an empty list.
    float TowerTop() const {
        std::vector<float> ys;
        for (auto h : tower_) {
            ys.push_back(world_.GetPosition(h).y);
        }
        return benchboard::TowerTop(ys);
    }

private:
    engine::BodyHandle Add(glm::vec3 position, engine::MaterialId material) {
        engine::BodyDesc d;
        d.shape = coinShape_;
        d.mass = 1.0f;
        d.position = position;
        d.material = material;
        return world_.CreateBody(d).value();
    }

    engine::PhysicsWorld world_;
    engine::ShapeId coinShape_;
    engine::MaterialId coin_;
    engine::BodyHandle pusher_;
    std::vector<engine::BodyHandle> loose_;
    std::vector<engine::BodyHandle> tower_;
};

// The same board in a Bullet world left at its defaults, coins as btCylinderShape.
class BareBoard {
public:
    // Adds the tray, the pusher and the pieces in the same order as EngineBoard.
    BareBoard(int total, bool tower)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        // Bullet starts with a gravity of 10, and a body takes the world's gravity when it is
        // added, so this comes before the first Add.
        world_.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : TrayBoxes()) {
            shapes_.push_back(
                std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
            btRigidBody* body = Add(shapes_.back().get(), 0, b.center, 0.4f);
            if (b.trigger) {
                // The trigger box still reports overlaps, but pieces pass through it.
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
        }
        shapes_.push_back(
            std::make_unique<btBoxShape>(btVector3(kPusherHalf.x, kPusherHalf.y, kPusherHalf.z)));
        // The pusher bypasses Add because it needs a motion state: Bullet reads a kinematic body's
        // pose from there at each step.
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(kTrayX, kPusherHalf.y, kPusherRestZ));
        pusherMotion_ = std::make_unique<btDefaultMotionState>(start);
        btRigidBody::btRigidBodyConstructionInfo info(0, pusherMotion_.get(), shapes_.back().get());
        info.m_friction = 0.4f;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        pusher_ = bodies_.back().get();
        pusher_->setCollisionFlags(pusher_->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        // Set before the body is added, since Bullet puts a static body to sleep on adding unless
        // this state forbids it. A sleeping kinematic body is skipped when poses are read, and the
        // pusher would stand still.
        pusher_->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(pusher_);
        // Bullet takes half extents with the cylinder's axis along y, hence the full radius in x
        // and z but half the thickness.
        shapes_.push_back(std::make_unique<btCylinderShape>(
            btVector3(kCoinRadius, kCoinThickness * 0.5f, kCoinRadius)));
        coinShape_ = shapes_.back().get();
        for (const Piece& p : BoardPieces(total, tower)) {
            btRigidBody* body = Add(coinShape_, 1.0f, p.position, p.locked ? 0.6f : 0.3f);
            if (p.locked) {
                body->setLinearFactor(btVector3(0, 1, 1));
                body->setAngularFactor(btVector3(0, 0, 0));
                tower_.push_back(body);
            } else {
                loose_.push_back(body);
            }
        }
    }

    // Members die in reverse order, so the bodies are freed before world_. They must leave the
    // world first, or it would be torn down holding dangling pointers. Lost pieces have already
    // left it, which is what the isInWorld test is for.
    ~BareBoard() {
        for (auto& b : bodies_) {
            if (b->isInWorld()) {
                world_.removeRigidBody(b.get());
            }
        }
    }
    BareBoard(const BareBoard&) = delete;
    BareBoard& operator=(const BareBoard&) = delete;

    double Frame(float t, std::optional<glm::vec3> tap) {
        if (tap) {
            loose_.push_back(Add(coinShape_, 1.0f, *tap, 0.3f));
        }
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(kTrayX, kPusherHalf.y, PusherZ(t)));
        pusherMotion_->setWorldTransform(pose);
        const double start = engine::ThreadCpuMs();
        // The fixed step equals the frame time and at most one substep is allowed, so a call
        // advances exactly one step, without catching up or interpolating.
        world_.stepSimulation(kFrame, 1, kFrame);
        const double ms = engine::ThreadCpuMs() - start;
        // Takes the body out of the world but does not free it: bodies_ owns it until the board is
        // destroyed.
        std::erase_if(loose_, [&](btRigidBody* b) {
            if (b->getWorldTransform().getOrigin().y() >= kLostBelow) {
                return false;
            }
            world_.removeRigidBody(b);
            return true;
        });
        return ms;
    }

    // Counts pieces alone. The pusher is kept awake for good and would add a constant one.
    std::size_t Awake() const {
        std::size_t n = 0;
        for (auto* b : loose_) {
            n += b->isActive() ? 1 : 0;
        }
        for (auto* b : tower_) {
            n += b->isActive() ? 1 : 0;
        }
        return n;
    }

private:
    // Mass 0 makes a static body and leaves the inertia at zero. A moving body needs real inertia,
    // as zero would keep it from turning. There is no motion state, so poses are read from the
    // body itself.
    btRigidBody* Add(btCollisionShape* shape, float mass, glm::vec3 p, float friction) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_friction = friction;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        world_.addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    // Order matters here: world_ keeps pointers to the four members above it, which must be built
    // before it and destroyed after it. Likewise shapes_ precedes bodies_, so that a body does not
    // outlive its shape.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::unique_ptr<btDefaultMotionState> pusherMotion_;
    btRigidBody* pusher_ = nullptr;
    btCollisionShape* coinShape_ = nullptr;
    std::vector<btRigidBody*> loose_;
    std::vector<btRigidBody*> tower_;
};

void RunRealPlay(benchmark::State& state, const engine::WorldSettings& settings, int total,
                 bool tower) {
    for (auto _ : state) {
        EngineBoard ours(settings, total, tower);
        BareBoard bare(total, tower);
        std::vector<double> oursMs;
        std::vector<double> bareMs;
        double awake = 0.0;
        double bareAwake = 0.0;
        float top0 = 0.0f;
        float nextTap = 0.0f;
        int taps = 0;
        for (int frame = 0; frame < kWarmFrames + kFrames; ++frame) {
            // Computed from the frame number instead of summed up, so rounding errors do not build
            // up over 4200 frames.
            const float t = static_cast<float>(frame + 1) * kFrame;
            std::optional<glm::vec3> tap;
            if (t >= nextTap) {
                tap = TapPoint(taps++);
                // Advances from the planned time, not from t, so a tap that fires part of a frame
                // late does not delay the later ones: 0, 0.35, 0.7 and so on.
                nextTap += kTapInterval;
            }
            const double a = ours.Frame(t, tap);
            const double b = bare.Frame(t, tap);
            // Taken after the first measured step, so tower_drop covers the sinking from there to
            // the end, without the settling.
            if (frame == kWarmFrames) {
                top0 = ours.TowerTop();
            }
            if (frame >= kWarmFrames) {
                oursMs.push_back(a);
                bareMs.push_back(b);
                awake += static_cast<double>(ours.Awake());
                bareAwake += static_cast<double>(bare.Awake());
            }
        }
        const StepFigures o = Summarise(oursMs);
        const StepFigures r = Summarise(bareMs);
        state.counters["median_ms"] = o.median;
        state.counters["mean_ms"] = o.mean;
        state.counters["p99_ms"] = o.p99;
        state.counters["bare_median_ms"] = r.median;
        state.counters["bare_mean_ms"] = r.mean;
        state.counters["bare_p99_ms"] = r.p99;
        // Above 1 means our world is slower: 3 ms against 2 ms gives 1.5. A zero denominator
        // reports 0 instead of dividing.
        state.counters["p99_x_bare"] = r.p99 > 0 ? o.p99 / r.p99 : 0.0;
        state.counters["mean_x_bare"] = r.mean > 0 ? o.mean / r.mean : 0.0;
        state.counters["awake_avg"] = awake / kFrames;
        state.counters["bare_awake_avg"] = bareAwake / kFrames;
        state.counters["pieces_end"] = static_cast<double>(ours.Pieces());
        state.counters["tower_drop"] = tower ? top0 - ours.TowerTop() : 0.0f;
    }
}

void BM_RealPlay300(benchmark::State& state) {
    RunRealPlay(state, WithOverrides(engine::WorldSettings{}), 300, false);
}
void BM_RealPlay500Tower(benchmark::State& state) {
    RunRealPlay(state, WithOverrides(engine::WorldSettings{}), 500, true);
}

// The board as it was before pieces rested one by one.
void BM_RealPlay300Classic(benchmark::State& state) {
    RunRealPlay(state, engine::WorldSettings::Classic(), 300, false);
}
void BM_RealPlay500TowerClassic(benchmark::State& state) {
    RunRealPlay(state, engine::WorldSettings::Classic(), 500, true);
}

}  // namespace

// One iteration is already a whole game of 4200 frames. The time the library prints covers both
// worlds and their setup, so the counters are the figures to read.
BENCHMARK(BM_RealPlay300)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RealPlay500Tower)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RealPlay300Classic)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RealPlay500TowerClassic)->Iterations(1)->Unit(benchmark::kSecond);
