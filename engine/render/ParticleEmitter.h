#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace engine {

// The sprite a particle is drawn as; every shape is procedural.
enum class ParticleShape : uint8_t {
    Glow,     // a soft round blob
    Sparkle,  // a four-point star with a bright core
    Ring,     // a thin ring, for shock waves
    Streak,   // a spark stretched along its velocity
};

enum class ParticleBlend : uint8_t { Additive, Alpha };

// World: particles stay where they were emitted when the object moves.
// Local: they move with the object (positions, velocities and gravity are in
// its local frame).
enum class ParticleSpace : uint8_t { World, Local };

// What an emitter emits. Ranges are (min, max), drawn uniformly per particle.
struct ParticleSettings {
    // Particles emitted at once each time the emitter is enabled.
    int burstCount = 0;
    // Particles per second for `duration` seconds after enabling, or for as
    // long as it is enabled when looping.
    float rate = 0.f;
    float duration = 1.f;
    bool looping = false;

    glm::vec2 lifetime{1.f, 1.f};
    glm::vec2 speed{1.f, 1.f};
    // The cone particles are thrown into: its axis (emitter frame) and the
    // half angle in degrees; 180 throws them in every direction.
    glm::vec3 direction{0.f, 1.f, 0.f};
    float coneAngle = 30.f;
    // Start positions lie within a sphere of this radius around the emitter.
    float spawnRadius = 0.f;
    // Acceleration, units/s^2, and velocity lost per second (fraction).
    glm::vec3 gravity{0.f};
    float drag = 0.f;

    // Size is the quad's full width in world units; it eases from start to
    // end over a particle's life (quick at first). Each particle's sizes are
    // scaled by a factor drawn from sizeScale.
    float startSize = 0.2f;
    float endSize = 0.2f;
    glm::vec2 sizeScale{1.f, 1.f};
    // Straight (not premultiplied) RGBA, interpolated linearly over life.
    glm::vec4 startColor{1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};
    // When not empty each particle takes one of these at random as a tint
    // (multiplied with the interpolated colour).
    std::vector<glm::vec4> palette;
    // Seconds over which a new particle fades in (0: it appears at once).
    float fadeIn = 0.f;
    // Sprite rotation: start angle and spin, degrees and degrees/s.
    glm::vec2 startAngle{0.f, 0.f};
    glm::vec2 spin{0.f, 0.f};
    // Streaks: seconds of travel the streak's length covers.
    float streakTime = 0.04f;

    ParticleShape shape = ParticleShape::Glow;
    ParticleBlend blend = ParticleBlend::Additive;
    ParticleSpace space = ParticleSpace::World;
    // Live particles this emitter keeps at most.
    int maxParticles = 256;
    // Seed of the emitter's own generator; 0 takes the next of a process-wide
    // sequence. Visuals never draw from engine::Random.
    uint32_t seed = 0;
};

// One live particle; positions and velocities are in world or local space as
// the emitter's settings say.
struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    glm::vec4 tint{1.f};
    float age = 0.f;
    float lifetime = 1.f;
    float sizeScale = 1.f;
    float angle = 0.f;  // radians
    float spin = 0.f;   // radians/s
};

// Emits camera-facing sprites from its object. Holds settings and particles
// only: it is simulated and drawn by the ParticleRenderer while a scene is
// drawn, so headless runs never spend time on it. Enabling it (again) starts
// a fresh emission: its burst comes out at the object's position at the next
// step. Disabling clears its particles.
class ParticleEmitter final : public Component {
public:
    // Live particles of all emitters together never exceed this.
    static constexpr int kMaxTotalParticles = 4096;

    ParticleSettings settings;

    // Every emitter currently active and enabled, in no particular order.
    static const std::vector<ParticleEmitter*>& Active();
    // Live particles of all emitters.
    static int TotalParticles();

    // Advances by `dt` seconds (negative counts as 0): ages and moves the
    // particles, removes dead ones, then emits what is due (a pending burst,
    // the continuous rate), within this emitter's and the global cap.
    void Simulate(float dt);
    // Clears the particles and starts a fresh emission at the next step.
    void Restart();

    std::span<const Particle> particles() const { return particles_; }
    int Count() const { return static_cast<int>(particles_.size()); }
    // True when nothing is left to emit and no particle lives.
    bool Finished() const;

    ~ParticleEmitter() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unlist();
    void Clear();
    void Emit(int count);
    float Uniform01();
    float Range(glm::vec2 r);
    glm::vec3 Direction();

    std::vector<Particle> particles_;
    size_t index_ = static_cast<size_t>(-1);
    bool burstPending_ = false;
    bool seeded_ = false;
    // Seconds of continuous emission so far and what it has emitted (or
    // dropped for the caps): counting from the start keeps the rate exact.
    double emitTime_ = 0.0;
    int64_t emitted_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace engine
