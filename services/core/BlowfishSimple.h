#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "services/core/BlowfishCBC.h"

// A string cipher keyed by a pass phrase. Cipher texts are Base64 of an
// 8-byte random vector followed by the text, padded to whole blocks,
// enciphered with Blowfish-CBC under SHA-1 of the pass phrase. The pass
// phrase is never kept; only the key schedule and a salted check text are.
class BlowfishSimple {
public:
    static constexpr std::size_t SALT_SIZE = 20;

    // An object with no key: Encrypt and Decrypt fail.
    BlowfishSimple() = default;
    explicit BlowfishSimple(std::string_view keyStr);

    bool HasKey() const { return cbc_.has_value(); }

    // Fails on a text that is not valid UTF-8, without a key, or when the
    // secure random source fails.
    engine::Result<std::string> Encrypt(std::string_view plainText);

    // Fails, saying why, on text that is not Base64 (ASCII whitespace is
    // skipped), too short, badly padded or not UTF-8 once deciphered - the
    // usual signs of a damaged text or a different pass phrase.
    engine::Result<std::string> Decrypt(std::string_view cipherText);

    // Base64 of a random 20-byte salt and SHA-1(salt, pass phrase): lets the
    // pass phrase be checked without storing it. Fails on an object with no
    // key or when no salt could be drawn.
    engine::Result<std::string> KeyChecksum() const;

    // True when `keyChecksum` is a check text of `key`; false for anything
    // malformed.
    static bool VerifyKey(std::string_view key, std::string_view keyChecksum);

    // The UTF-8 bytes of a pass phrase.
    static std::vector<std::uint8_t> TransformKey(std::string_view key);

    // SHA-1 of the salt's first 20 bytes (all of it when shorter) then the key.
    static std::array<std::uint8_t, 20> CalcKeyChecksum(std::span<const std::uint8_t> salt,
                                                        std::span<const std::uint8_t> key);

private:
    std::optional<BlowfishCBC> cbc_;
    std::string keyChecksum_;
};
