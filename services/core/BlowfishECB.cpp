#include "services/core/BlowfishECB.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/BlowfishVectors.h"

namespace {

using namespace engine::blowfish_vectors;

// Expects 0-9 or upper-case A-F and does not check: 'C' gives 2 + 10 = 12, but 'a' would give 42.
// The tables above must therefore stay in upper case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c - 'A' + 10;
}

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Comparing `i + 1` with the size keeps both digits of a pair in range and works for empty
    // text, where `size() - 1` would wrap. An odd last digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        // The first digit is the high half: "4E" gives 4 * 16 + 14 = 78, which is 0x4E.
        bytes.push_back(static_cast<std::uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
    }
    return bytes;
}

// Checks one vector in both directions with a cipher built from `key`. `name` goes into each error
// so that the caller can tell which vector failed and at which step.
engine::Status CheckVector(std::vector<std::uint8_t> key, const char* plain, const char* cipher,
                           const std::string& name) {
    auto ecb = BlowfishECB::Create(key);
    if (!ecb) {
        return engine::Error{"Blowfish self-test " + name + ": " + ecb.error().message};
    }
    const std::vector<std::uint8_t> expectedPlain = FromHex(plain);
    const std::vector<std::uint8_t> expectedCipher = FromHex(cipher);
    // The cipher works in place, so a copy is used; expectedPlain has to survive for the
    // comparison after deciphering.
    std::vector<std::uint8_t> block = expectedPlain;
    ecb.value().Encrypt(block);
    if (block != expectedCipher) {
        return engine::Error{"Blowfish self-test " + name + " failed to encipher"};
    }
    // `block` is known to equal expectedCipher here, so deciphering starts from the published
    // value and not merely from whatever Encrypt produced.
    ecb.value().Decrypt(block);
    if (block != expectedPlain) {
        return engine::Error{"Blowfish self-test " + name + " failed to decipher"};
    }
    return engine::Status::Ok();
}

// Rounds the length down to a multiple of 8: 20 bytes give 16, and 7 bytes give an empty range.
// The result is a view of the caller's bytes, not a copy.
std::span<std::uint8_t> WholeBlocks(std::span<std::uint8_t> data) {
    return data.first(data.size() - data.size() % BlowfishECB::BLOCKSIZE);
}

}  // namespace

// Leaves the check of the key length to the engine's cipher and passes its error on unchanged, so
// a BlowfishECB exists only with a usable key.
engine::Result<BlowfishECB> BlowfishECB::Create(std::span<const std::uint8_t> key) {
    auto cipher = engine::BlowfishCipher::Create(key);
    if (!cipher) {
        return cipher.error();
    }
    return BlowfishECB(std::move(cipher).value());
}

std::size_t BlowfishECB::Encrypt(std::span<std::uint8_t> data) const {
    const std::span<std::uint8_t> blocks = WholeBlocks(data);
    // Cannot fail: the range is whole blocks.
    (void)cipher_.EncryptEcb(blocks);
    // May be less than data.size(); a caller that needs every byte processed must compare the two
    // or pad beforehand.
    return blocks.size();
}

std::size_t BlowfishECB::Decrypt(std::span<std::uint8_t> data) const {
    const std::span<std::uint8_t> blocks = WholeBlocks(data);
    (void)cipher_.DecryptEcb(blocks);
    return blocks.size();
}

engine::Status BlowfishECB::SelfTest() {
    for (std::size_t i = 0; i < kEcbVectors.size(); ++i) {
        const BlowfishVector& v = kEcbVectors[i];
        if (engine::Status s =
                CheckVector(FromHex(v.key), v.plain, v.cipher, "vector " + std::to_string(i + 1));
            !s) {
            return s;
        }
    }
    const std::vector<std::uint8_t> fullKey = FromHex(kSetKeyKey);
    for (std::size_t n = 1; n <= kSetKeyCiphers.size(); ++n) {
        std::vector<std::uint8_t> key(fullKey.begin(), fullKey.begin() + static_cast<long>(n));
        if (engine::Status s = CheckVector(std::move(key), kSetKeyPlain, kSetKeyCiphers[n - 1],
                                           "key length " + std::to_string(n));
            !s) {
            return s;
        }
    }
    return engine::Status::Ok();
}
