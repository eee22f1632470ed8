#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Result.h"
#include "engine/crypto/BlowfishCipher.h"

// The Blowfish block cipher used block by block. Building block of
// BlowfishCBC and BlowfishSimple.
class BlowfishECB {
public:
    static constexpr std::size_t BLOCKSIZE = 8;

    // Fails when the key has no bytes or more than 56.
    static engine::Result<BlowfishECB> Create(std::span<const std::uint8_t> key);

    // In place over `data`, its length rounded down to a multiple of
    // BLOCKSIZE; trailing bytes are left alone. Returns the bytes processed.
    std::size_t Encrypt(std::span<std::uint8_t> data) const;
    std::size_t Decrypt(std::span<std::uint8_t> data) const;

    const engine::BlowfishCipher& Cipher() const { return cipher_; }

    // Runs the published Eric Young vectors (fixed and variable key lengths,
    // both directions); the error names the first vector that failed.
    static engine::Status SelfTest();

private:
    explicit BlowfishECB(engine::BlowfishCipher cipher) : cipher_(std::move(cipher)) {}
    engine::BlowfishCipher cipher_;
};
