/*
 * Emits, ages and retires particles on the CPU. Enabling an emitter puts it in a process-wide list
 * and marks a burst as pending; Simulate then moves the particles, drops the dead and hands the
 * burst or the count due to Emit, which fills in new ones from the emitter's own random sequence.
 * A shared total follows the changes in particle count, so Emit can hold to the global cap without
 * visiting other emitters.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"

namespace engine {
namespace {

std::vector<ParticleEmitter*>& List() {
    static auto* list = new std::vector<ParticleEmitter*>();
    return *list;
}

int& Total() {
    static int total = 0;
    return total;
}

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Seeds for emitters without one of their own.
uint32_t NextAutoSeed() {
    static uint64_t sequence = 0x5EEDull;
    return static_cast<uint32_t>(SplitMix(sequence)) | 1u;
}

}  // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::Active() {
    return List();
}

int ParticleEmitter::TotalParticles() {
    return Total();
}

ParticleEmitter::~ParticleEmitter() {
    Unlist();
    Clear();
}

void ParticleEmitter::OnEnable() {
    if (index_ == static_cast<size_t>(-1)) {
        index_ = List().size();
        List().push_back(this);
    }
    Restart();
}

void ParticleEmitter::OnDisable() {
    Unlist();
    Clear();
    burstPending_ = false;
}

void ParticleEmitter::OnDestroy() {
    Unlist();
    Clear();
}

// Swap and pop: removing A from [A, B, C] moves C to slot 0 and corrects its index_. This object's
// index_ is reset last because it may itself be the last entry. A second call returns at once, so
// disabling, destroying and the destructor can each call it.
void ParticleEmitter::Unlist() {
    if (index_ == static_cast<size_t>(-1))
        return;
    auto& list = List();
    ParticleEmitter* last = list.back();
    list[index_] = last;
    last->index_ = index_;
    list.pop_back();
    index_ = static_cast<size_t>(-1);
}

void ParticleEmitter::Clear() {
    Total() -= static_cast<int>(particles_.size());
    particles_.clear();
}

// The generator is not reseeded, so a restart goes on with the random sequence instead of
// replaying it.
void ParticleEmitter::Restart() {
    Clear();
    burstPending_ = true;
    emitTime_ = 0.0;
    emitted_ = 0;
}

bool ParticleEmitter::Finished() const {
    if (!particles_.empty() || burstPending_)
        return false;
    return !settings.looping && (settings.rate <= 0.f || emitTime_ >= settings.duration);
}

// Seeding waits for the first draw, so a seed set before then counts and a later change does not.
// The top 24 bits divided by 2^24 fit a float exactly and stay below 1.
float ParticleEmitter::Uniform01() {
    if (!seeded_) {
        rng_ = settings.seed != 0 ? settings.seed : NextAutoSeed();
        seeded_ = true;
    }
    return static_cast<float>(SplitMix(rng_) >> 40) * (1.f / 16777216.f);
}

float ParticleEmitter::Range(glm::vec2 r) {
    return r.x + (r.y - r.x) * Uniform01();
}

// A unit vector within the cone around the settings' direction, uniform over
// the cap of the sphere it cuts.
glm::vec3 ParticleEmitter::Direction() {
    glm::vec3 axis = settings.direction;
    const float len = glm::length(axis);
    axis = len > 1e-6f ? axis / len : glm::vec3(0.f, 1.f, 0.f);
    const float half = glm::radians(std::clamp(settings.coneAngle, 0.f, 180.f));
    // Equal steps of the cosine cut equal areas of a sphere, so a uniform cosine gives a uniform
    // cap: 60 degrees draws from 0.5 to 1, 180 degrees from -1 to 1.
    const float cosT = 1.f - Uniform01() * (1.f - std::cos(half));
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = Uniform01() * glm::two_pi<float>();
    const glm::vec3 helper =
        std::abs(axis.y) < 0.99f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 v = glm::cross(axis, u);
    return axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

void ParticleEmitter::Emit(int count) {
    const ParticleSettings& s = settings;
    // With 250 of 256 live, a burst of 20 yields at most 6. Room goes negative when maxParticles
    // is lowered below the live count, and nothing is emitted.
    const int room =
        std::min(std::max(0, s.maxParticles) - Count(), kMaxTotalParticles - TotalParticles());
    count = std::min(count, room);
    if (count <= 0)
        return;
    // Local particles start around zero without rotation; ParticleRenderer applies the object's
    // matrix when drawing.
    const bool world = s.space == ParticleSpace::World;
    const Transform* t = transform();
    const glm::vec3 origin = world && t ? t->position() : glm::vec3(0.f);
    const glm::quat rot = world && t ? t->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        glm::vec3 offset(0.f);
        if (s.spawnRadius > 0.f) {
            // Uniform in the ball: a direction and a cube-root radius.
            const float z = Uniform01() * 2.f - 1.f;
            const float phi = Uniform01() * glm::two_pi<float>();
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            offset = glm::vec3(r * std::cos(phi), z, r * std::sin(phi)) * s.spawnRadius *
                     std::cbrt(Uniform01());
        }
        p.position = origin + rot * offset;
        p.velocity = rot * Direction() * Range(s.speed);
        // The floor keeps age / lifetime in ParticleRenderer from dividing by zero.
        p.lifetime = std::max(1e-3f, Range(s.lifetime));
        p.sizeScale = Range(s.sizeScale);
        p.angle = glm::radians(Range(s.startAngle));
        p.spin = glm::radians(Range(s.spin));
        if (!s.palette.empty()) {
            const size_t k =
                std::min(s.palette.size() - 1, static_cast<size_t>(Uniform01() * s.palette.size()));
            p.tint = s.palette[k];
        }
        particles_.push_back(p);
    }
    Total() += count;
}

void ParticleEmitter::Simulate(float dt) {
    dt = std::max(0.f, dt);
    const ParticleSettings& s = settings;
    if (dt > 0.f && !particles_.empty()) {
        // Clamped so that a large drag * dt stops a particle rather than reversing it.
        const float keep = std::max(0.f, 1.f - s.drag * dt);
        size_t alive = 0;
        // Survivors are packed to the front in place; alive never passes the particle being read,
        // so no unread one is overwritten.
        for (Particle& p : particles_) {
            p.age += dt;
            if (p.age >= p.lifetime)
                continue;
            p.velocity = (p.velocity + s.gravity * dt) * keep;
            p.position += p.velocity * dt;
            p.angle += p.spin * dt;
            particles_[alive++] = p;
        }
        Total() -= static_cast<int>(particles_.size() - alive);
        particles_.resize(alive);
    }
    if (burstPending_) {
        burstPending_ = false;
        Emit(s.burstCount);
        // The continuous emission starts with the burst, not a frame before.
        return;
    }
    if (s.rate <= 0.f || (!s.looping && emitTime_ >= s.duration))
        return;
    emitTime_ += dt;
    const double until = s.looping ? emitTime_ : std::min<double>(emitTime_, s.duration);
    // At rate 10, steps of 0.04 s bring the total to 0, 0, 1, 1, 2; without the 1e-6, rounding
    // could hold the fifth at 1.
    const auto total = static_cast<int64_t>(std::floor(s.rate * until + 1e-6));
    const int due = static_cast<int>(std::min<int64_t>(total - emitted_, kMaxTotalParticles));
    emitted_ = total;
    Emit(due);
}

}  // namespace engine
