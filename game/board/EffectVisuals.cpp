/*
 * Fills in particle settings for four board effects and hangs one emitter per layer on child
 * objects of the object passed in. Each effect starts from a fresh settings block, or from a copy
 * of an earlier layer with some fields replaced, and passes it to Emitter, which creates the
 * child. No state is kept between calls, so a second call on the same object would add a second
 * set of children. Positions are local to the parent, and the layers of one burst share a single
 * lift.
 */
#include "game/board/EffectVisuals.h"

#include <glm/vec4.hpp>

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"

using engine::GameObject;
using engine::ParticleBlend;
using engine::ParticleEmitter;
using engine::ParticleSettings;
using engine::ParticleShape;
using engine::ParticleSpace;

namespace {

// Channels are 0 to 255 and alpha is already 0 to 1. Dividing by 255.f keeps the division in
// floats: 51 becomes 0.2, where an integer division would give 0.
glm::vec4 Rgba(int r, int g, int b, float a = 1.f) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
}

const glm::vec4 kGold = Rgba(255, 214, 90);
const glm::vec4 kPaleGold = Rgba(255, 240, 180);
const glm::vec4 kWarmWhite = Rgba(255, 248, 225);
// The cabinet's neon and chip colours, for confetti.
const glm::vec4 kPink = Rgba(255, 72, 180);
const glm::vec4 kCyan = Rgba(64, 226, 255);
const glm::vec4 kLime = Rgba(150, 255, 90);
const glm::vec4 kViolet = Rgba(176, 110, 255);

// Takes the colour by value, so the shared constants stay as they are. Fading to the same hue at
// alpha 0, rather than to black, keeps a particle's tint until it is gone.
glm::vec4 Faded(glm::vec4 c, float alpha = 0.f) {
    c.a = alpha;
    return c;
}

// The child is placed relative to `parent` and therefore moves, hides and dies with it. A layer
// that passes no position sits at the parent's origin.
ParticleEmitter* Emitter(GameObject& parent, const char* name, const ParticleSettings& s,
                         glm::vec3 localPos = glm::vec3(0.f)) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(localPos);
    auto* e = go->AddComponent<ParticleEmitter>();
    e->settings = s;
    return e;
}

// A single glow that swells and fades at once: the flash of a burst.
ParticleSettings Flash(glm::vec4 color, float from, float to, float seconds) {
    ParticleSettings s;
    // One particle with no speed and equal lifetime bounds, so nothing about the flash is random
    // and it stays where it is born.
    s.burstCount = 1;
    s.lifetime = {seconds, seconds};
    s.speed = {0.f, 0.f};
    s.startSize = from;
    s.endSize = to;
    s.startColor = color;
    s.endColor = Faded(color);
    s.shape = ParticleShape::Glow;
    s.maxParticles = 1;
    return s;
}

}  // namespace

void EffectVisuals::Reward(GameObject& root) {
    // The piece is caught just below the front edge: the burst starts a
    // little higher so that it is seen over the edge.
    const glm::vec3 lift(0.f, 1.5f, 0.f);
    // Doubles in size from 1.2 to 2.4 while its alpha falls from 0.65 to 0 over 0.4 seconds.
    Emitter(root, "Flash", Flash(Faded(kGold, 0.65f), 1.2f, 2.4f, 0.4f), lift);

    ParticleSettings stars;
    stars.burstCount = 14;
    stars.lifetime = {0.7f, 1.2f};
    // Speed and gravity together give the rise and fall: leaving drag aside, a star going straight
    // up at 3 under a pull of 6 turns after 0.5 seconds, within even the shortest life of 0.7.
    stars.speed = {3.f, 5.5f};
    stars.direction = {0.f, 1.f, 0.f};
    stars.coneAngle = 40.f;
    stars.spawnRadius = 0.25f;
    stars.gravity = {0.f, -6.f, 0.f};
    stars.drag = 1.2f;
    stars.startSize = 0.95f;
    stars.endSize = 0.35f;
    stars.sizeScale = {0.6f, 1.1f};
    stars.startColor = Faded(kPaleGold, 0.9f);
    stars.endColor = Faded(kGold);
    stars.startAngle = {0.f, 45.f};
    stars.spin = {-120.f, 120.f};
    stars.shape = ParticleShape::Sparkle;
    // Room for two full bursts of 14 at once.
    stars.maxParticles = 32;
    Emitter(root, "Sparkles", stars, lift);

    // A copy, so direction, gravity, spawn radius, size spread, end colour and particle limit come
    // from the stars; changing those above changes both layers. The glints are faster and last
    // 0.55 seconds at most, so they are gone before the first star is.
    ParticleSettings glints = stars;
    glints.burstCount = 10;
    glints.lifetime = {0.3f, 0.55f};
    glints.speed = {3.5f, 6.f};
    glints.coneAngle = 70.f;
    glints.drag = 2.5f;
    glints.startSize = 0.09f;
    glints.endSize = 0.05f;
    glints.streakTime = 0.05f;
    glints.startColor = kWarmWhite;
    glints.shape = ParticleShape::Streak;
    Emitter(root, "Glints", glints, lift);
}

void EffectVisuals::ItemAppear(GameObject& root) {
    // Placed on the tray under the item's drop point, which is often over the
    // pusher plate: raised to stand clear of its top.
    const glm::vec3 lift(0.f, 0.9f, 0.f);
    // Flash supplies the single still particle; the shape and end colour are replaced afterwards,
    // so the ring turns from cyan to violet as it spreads.
    ParticleSettings ring = Flash(Faded(kCyan, 0.9f), 0.4f, 3.f, 0.6f);
    ring.shape = ParticleShape::Ring;
    ring.endColor = Faded(kViolet);
    Emitter(root, "Ring", ring, lift);
    // Copied once the ring's shape and end colour are set, so it shares both. It ends sooner and
    // smaller, at 1.9 against 3, and so reads as a second wave inside the first.
    ParticleSettings ring2 = ring;
    ring2.startColor = Faded(kWarmWhite, 0.7f);
    ring2.startSize = 0.2f;
    ring2.endSize = 1.9f;
    ring2.lifetime = {0.45f, 0.45f};
    Emitter(root, "InnerRing", ring2, lift);
    Emitter(root, "Flash", Flash(Faded(kWarmWhite, 0.8f), 0.8f, 2.0f, 0.3f), lift);

    ParticleSettings confetti;
    confetti.burstCount = 40;
    confetti.lifetime = {0.8f, 1.4f};
    confetti.speed = {3.5f, 6.5f};
    confetti.direction = {0.f, 1.f, 0.f};
    confetti.coneAngle = 40.f;
    confetti.spawnRadius = 0.25f;
    confetti.gravity = {0.f, -7.f, 0.f};
    confetti.drag = 0.9f;
    confetti.startSize = 0.26f;
    confetti.endSize = 0.18f;
    confetti.sizeScale = {0.8f, 1.2f};
    // White at both ends with only the alpha falling, which leaves the hue to the palette.
    confetti.startColor = glm::vec4(1.f);
    confetti.endColor = glm::vec4(1.f, 1.f, 1.f, 0.f);
    confetti.palette = {kPink, kCyan, kGold, kLime, kViolet};
    confetti.streakTime = 0.03f;
    confetti.shape = ParticleShape::Streak;
    // Blended, not added, so the colours hold over the bright tray.
    confetti.blend = ParticleBlend::Alpha;
    confetti.maxParticles = 64;
    Emitter(root, "Confetti", confetti, lift);

    // Starts from the confetti, so whatever must not carry over has to be reset below; lifetime,
    // direction, spawn radius and particle limit are kept.
    ParticleSettings stars = confetti;
    stars.burstCount = 8;
    stars.speed = {1.5f, 3.f};
    stars.coneAngle = 80.f;
    stars.gravity = {0.f, -1.5f, 0.f};
    stars.drag = 1.5f;
    stars.startSize = 0.45f;
    stars.endSize = 0.1f;
    // Without this the sparkles would keep the confetti colours instead of going from warm white
    // to cyan.
    stars.palette.clear();
    stars.blend = ParticleBlend::Additive;
    stars.startColor = kWarmWhite;
    stars.endColor = Faded(kCyan);
    stars.spin = {-90.f, 90.f};
    stars.shape = ParticleShape::Sparkle;
    Emitter(root, "Sparkles", stars, lift);
}

void EffectVisuals::ItemGlitter(GameObject& root) {
    ParticleSettings s;
    // A steady stream rather than a burst: at 10 a second and at most 0.9 seconds of life about 9
    // are alive at once, well under the limit of 24.
    s.rate = 10.f;
    s.looping = true;
    s.lifetime = {0.5f, 0.9f};
    s.speed = {0.05f, 0.3f};
    s.coneAngle = 180.f;
    s.spawnRadius = 0.55f;
    // The pull is upward, so the glitter drifts off the item instead of dropping.
    s.gravity = {0.f, 0.35f, 0.f};
    s.startSize = 0.36f;
    s.endSize = 0.06f;
    s.sizeScale = {0.6f, 1.1f};
    s.startColor = kPaleGold;
    s.endColor = Faded(kGold);
    s.fadeIn = 0.12f;
    s.startAngle = {0.f, 45.f};
    s.spin = {-60.f, 60.f};
    s.shape = ParticleShape::Sparkle;
    // Particles already born stay where they are when the item moves, so a sliding item leaves its
    // glitter behind it.
    s.space = ParticleSpace::World;
    s.maxParticles = 24;
    Emitter(root, "Glitter", s);
}

void EffectVisuals::BombBlast(GameObject& force) {
    const glm::vec4 fire = Rgba(255, 150, 50);
    const glm::vec4 hot = Rgba(255, 230, 150);
    // Raised so that the pieces around the bomb do not hide the fireball.
    const glm::vec3 lift(0.f, 0.5f, 0.f);
    // The longest lives of the three layers are 0.32, 0.42 and 0.48 seconds. Keep them under the
    // blast's half second: the emitters are children of `force` and disappear when it is hidden.
    ParticleSettings flash = Flash(Faded(hot, 0.95f), 1.4f, 4.f, 0.32f);
    flash.endColor = Faded(fire);
    Emitter(force, "Fireball", flash, lift);

    ParticleSettings sparks;
    sparks.burstCount = 28;
    sparks.lifetime = {0.2f, 0.42f};
    sparks.speed = {6.f, 10.f};
    // Sparks fly to all sides, unlike the smoke, which is aimed upward.
    sparks.coneAngle = 180.f;
    sparks.spawnRadius = 0.2f;
    sparks.gravity = {0.f, -6.f, 0.f};
    sparks.drag = 2.5f;
    sparks.startSize = 0.11f;
    sparks.endSize = 0.06f;
    sparks.startColor = hot;
    sparks.endColor = Faded(fire);
    sparks.streakTime = 0.035f;
    sparks.shape = ParticleShape::Streak;
    sparks.maxParticles = 48;
    Emitter(force, "Sparks", sparks, lift);

    ParticleSettings smoke;
    smoke.burstCount = 7;
    smoke.lifetime = {0.35f, 0.48f};
    smoke.speed = {0.6f, 1.4f};
    smoke.direction = {0.f, 1.f, 0.f};
    smoke.coneAngle = 70.f;
    smoke.spawnRadius = 0.35f;
    smoke.drag = 1.5f;
    smoke.startSize = 0.9f;
    smoke.endSize = 2.0f;
    smoke.sizeScale = {0.8f, 1.2f};
    smoke.startColor = Rgba(60, 48, 70, 0.6f);
    smoke.endColor = Rgba(40, 34, 52, 0.f);
    // Smoke has to darken what is behind it. Added to the picture, colours this dark would only
    // brighten it faintly.
    smoke.blend = ParticleBlend::Alpha;
    smoke.maxParticles = 12;
    Emitter(force, "Smoke", smoke, lift);
}
