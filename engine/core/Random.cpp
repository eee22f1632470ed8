/*
 * Serves the game's random draws from one lazily created generator whose 256-bit state is expanded
 * from a 64-bit seed. Integer, float and vector draws all end in the same Next, so each of them
 * advances the shared state and the order of draws shapes later results. The rejection loops make
 * some calls consume a varying number of draws. CurrentSeed and Fingerprint read the state without
 * moving it.
 */
#include "engine/core/Random.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// xoshiro256** seeded by splitmix64: small, fast, and identical on every platform,
// unlike the standard distributions whose output is implementation-defined.
struct Generator {
    uint64_t seed = 0x5eedc01dULL;
    uint64_t s[4] = {};
    Generator() { Reseed(seed); }

    void Reseed(uint64_t value) {
        seed = value;
        uint64_t x = value;
        for (auto& word : s) {
            // The four values of x differ and the mixing below is reversible, so the words differ
            // too. That rules out the all-zero state, from which xoshiro would yield zeros
            // forever.
            x += 0x9e3779b97f4a7c15ULL;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    static uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& Gen() {
    static Generator gen;
    return gen;
}

// Unbiased integer in [0, bound) by rejection.
uint64_t Below(uint64_t bound) {
    // The largest multiple of bound that fits. For bound 10 it ends in 0 while UINT64_MAX ends in
    // 5, so the top six values are redrawn; keeping them would favour remainders 0 to 5. A bound
    // of 0 would divide by zero, so callers must exclude it.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t v;
    do {
        v = Gen().Next();
    } while (v >= limit);
    return v % bound;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().Reseed(seed);
}
uint64_t Random::CurrentSeed() {
    return Gen().seed;
}
uint64_t Random::Next() {
    return Gen().Next();
}
uint64_t Random::Fingerprint() {
    const Generator& g = Gen();
    return g.s[0] ^ Generator::Rotl(g.s[1], 16) ^ Generator::Rotl(g.s[2], 32) ^
           Generator::Rotl(g.s[3], 48);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened before subtracting, because the span of two ints can exceed int: from -2147483648 to
    // 2147483647 it is 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f)
            return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = glm::length(p);
        // A vector this short has too little precision to give a good direction, and length zero
        // would give NaN, so it is redrawn.
        if (len > 1e-4f)
            return p / len;
    }
}

}  // namespace engine
