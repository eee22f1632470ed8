#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Result.h"
#include "services/core/BlowfishECB.h"

// Blowfish in CBC mode. The chaining vector is held as two 32-bit halves
// (big-endian in bytes); each Encrypt or Decrypt continues the chain where
// the previous call left it. Starts with a zero vector.
class BlowfishCBC {
public:
    static constexpr std::size_t BLOCKSIZE = BlowfishECB::BLOCKSIZE;

    // Fails when the key has no bytes or more than 56.
    static engine::Result<BlowfishCBC> Create(std::span<const std::uint8_t> key);

    // Takes the vector from bytes[offset .. offset + 7]; fails, keeping the
    // current vector, when fewer than 8 bytes are there.
    engine::Status SetIV(std::span<const std::uint8_t> bytes, std::size_t offset);
    void GetIV(std::span<std::uint8_t, BLOCKSIZE> out) const;

    // In place over `data`, its length rounded down to a multiple of
    // BLOCKSIZE; trailing bytes are left alone. Returns the bytes processed.
    std::size_t Encrypt(std::span<std::uint8_t> data);
    std::size_t Decrypt(std::span<std::uint8_t> data);

private:
    explicit BlowfishCBC(BlowfishECB ecb) : ecb_(std::move(ecb)) {}
    BlowfishECB ecb_;
    std::uint32_t ivHi = 0;
    std::uint32_t ivLo = 0;
};
