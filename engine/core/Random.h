#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// The one shared random generator. Every random draw of the game goes through
// it, so that a seed replays the same game. Not thread-safe: main thread only.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when
    // the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    // Uniform point inside the unit sphere.
    static glm::vec3 InsideUnitSphere();
    // Uniform direction on the unit sphere.
    static glm::vec3 OnUnitSphere();
    // Raw 64 bits.
    static uint64_t Next();
    // A digest of the generator's state, without drawing: equal after the same draws.
    static uint64_t Fingerprint();
};

}  // namespace engine
