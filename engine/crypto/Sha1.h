#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// SHA-1 digests, in one call or fed piece by piece.
class Sha1 {
public:
    static constexpr std::size_t kDigestSize = 20;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha1();
    Sha1(Sha1&&) noexcept;
    Sha1& operator=(Sha1&&) noexcept;
    ~Sha1();

    void Update(std::span<const std::uint8_t> data);
    void Update(std::string_view data);
    // Returns the digest of everything fed so far and starts over.
    Digest Finish();

    static Digest Of(std::span<const std::uint8_t> data);
    static Digest Of(std::string_view data);
    // Lower-case hexadecimal, 40 characters.
    static std::string HexOf(std::span<const std::uint8_t> data);
    static std::string HexOf(std::string_view data);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
