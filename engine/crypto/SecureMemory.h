#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Clearing of secrets (keys, plain texts) in a way the compiler keeps.
class SecureMemory {
public:
    static void Wipe(std::span<std::uint8_t> data);
};

}  // namespace engine
