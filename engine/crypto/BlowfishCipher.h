#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Result.h"

namespace engine {

// The Blowfish block cipher (64-bit blocks, 16 rounds, standard key schedule;
// each block's two 32-bit halves big-endian). The key schedule is wiped when
// the object is destroyed. Not thread-safe; use one object per thread.
class BlowfishCipher {
public:
    static constexpr std::size_t kBlockSize = 8;
    static constexpr std::size_t kMinKeySize = 1;
    static constexpr std::size_t kMaxKeySize = 56;

    // Fails when the key is shorter than kMinKeySize or longer than kMaxKeySize.
    static Result<BlowfishCipher> Create(std::span<const std::uint8_t> key);

    BlowfishCipher(BlowfishCipher&&) noexcept;
    BlowfishCipher& operator=(BlowfishCipher&&) noexcept;
    ~BlowfishCipher();

    // In place over whole blocks; fails, touching nothing, when data.size()
    // is not a multiple of kBlockSize. An empty range is fine.
    Status EncryptEcb(std::span<std::uint8_t> data) const;
    Status DecryptEcb(std::span<std::uint8_t> data) const;

    // Standard CBC in place over whole blocks. `iv` is the chaining value: on
    // entry the vector, on return the last cipher block, so consecutive calls
    // continue one stream. Fails, touching nothing, on a partial block.
    Status EncryptCbc(std::span<std::uint8_t> data, std::span<std::uint8_t, kBlockSize> iv) const;
    Status DecryptCbc(std::span<std::uint8_t> data, std::span<std::uint8_t, kBlockSize> iv) const;

private:
    struct Impl;
    explicit BlowfishCipher(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
