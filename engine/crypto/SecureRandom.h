#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Cryptographically strong random bytes from the operating system. For keys,
// vectors and salts; the game's seedable generator is engine::Random.
class SecureRandom {
public:
    // Fails when the operating system source cannot be read.
    static Status Fill(std::span<std::uint8_t> out);
    static Result<std::vector<std::uint8_t>> Bytes(std::size_t count);
};

}  // namespace engine
