#include "engine/crypto/BlowfishCipher.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/BlowfishVectors.h"
#include "engine/crypto/HexBytes.h"

using engine::BlowfishCipher;
using namespace engine::blowfish_vectors;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// Eric Young's CBC vector: "7654321 Now is the time for " and its NUL, zero-padded.
constexpr const char* kCbcKey = "0123456789ABCDEFF0E1D2C3B4A59687";
constexpr const char* kCbcIv = "FEDCBA9876543210";
// Four whole blocks: 28 characters, the NUL and three more zero bytes make 32.
constexpr const char* kCbcPlain =
    "37363534333231204E6F77206973207468652074696D6520666F722000000000";
constexpr const char* kCbcCipher =
    "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC";

// Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which a function
// that returns a cipher cannot do. The message is read just on failure, since a successful result
// has no error to show.
BlowfishCipher Make(const std::vector<std::uint8_t>& key) {
    auto cipher = BlowfishCipher::Create(key);
    EXPECT_TRUE(cipher.ok()) << (cipher.ok() ? "" : cipher.error().message);
    return std::move(cipher).value();
}

}  // namespace

TEST(BlowfishCipherTest, EcbMatchesPublishedVectorsBothWays) {
    for (const BlowfishVector& v : kEcbVectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        BlowfishCipher cipher = Make(FromHex(v.key));
        std::vector<std::uint8_t> data = FromHex(v.plain);
        ASSERT_TRUE(cipher.EncryptEcb(data));
        EXPECT_EQ(ToHex(data), v.cipher);
        ASSERT_TRUE(cipher.DecryptEcb(data));
        EXPECT_EQ(ToHex(data), v.plain);
    }
}

TEST(BlowfishCipherTest, KeysOfEveryLengthFromOneTo24MatchPublishedVectors) {
    const std::vector<std::uint8_t> full = FromHex(kSetKeyKey);
    for (std::size_t n = 1; n <= kSetKeyCiphers.size(); ++n) {
        SCOPED_TRACE(n);
        BlowfishCipher cipher = Make({full.begin(), full.begin() + static_cast<long>(n)});
        std::vector<std::uint8_t> data = FromHex(kSetKeyPlain);
        ASSERT_TRUE(cipher.EncryptEcb(data));
        EXPECT_EQ(ToHex(data), kSetKeyCiphers[n - 1]);
    }
}

// Two equal plaintext blocks must give the same ciphertext block twice, here 61F9C3802281B096. Any
// chaining between blocks would make the second half differ.
TEST(BlowfishCipherTest, EcbTreatsEachBlockAlone) {
    BlowfishCipher cipher = Make(FromHex(kEcbVectors[4].key));
    std::vector<std::uint8_t> data =
        FromHex(std::string(kEcbVectors[4].plain) + kEcbVectors[4].plain);
    ASSERT_TRUE(cipher.EncryptEcb(data));
    EXPECT_EQ(ToHex(data), std::string(kEcbVectors[4].cipher) + kEcbVectors[4].cipher);
}

TEST(BlowfishCipherTest, CbcMatchesPublishedVectorAndChainsAcrossCalls) {
    BlowfishCipher cipher = Make(FromHex(kCbcKey));
    std::vector<std::uint8_t> iv = FromHex(kCbcIv);
    std::vector<std::uint8_t> data = FromHex(kCbcPlain);
    ASSERT_TRUE(cipher.EncryptCbc(data, std::span<std::uint8_t, 8>(iv.data(), 8)));
    EXPECT_EQ(ToHex(data), kCbcCipher);
    // After encryption the IV holds the last ciphertext block, 59F1652BD5FF92CC, which starts at
    // hex digit 48. Passing it on unchanged continues the chain.
    EXPECT_EQ(ToHex(iv), std::string(kCbcCipher).substr(48));

    // The same stream deciphered in two pieces.
    iv = FromHex(kCbcIv);
    std::span<std::uint8_t> all(data);
    // This call must leave the first ciphertext block, 6B77B4D63006DEE6, in the IV, because the
    // next call needs it to recover the second block. The buffer no longer has it, as the
    // plaintext has replaced it. Both spans view the same data, so the pieces join up there.
    ASSERT_TRUE(cipher.DecryptCbc(all.first(8), std::span<std::uint8_t, 8>(iv.data(), 8)));
    ASSERT_TRUE(cipher.DecryptCbc(all.subspan(8), std::span<std::uint8_t, 8>(iv.data(), 8)));
    EXPECT_EQ(ToHex(data), kCbcPlain);
}

TEST(BlowfishCipherTest, PartialBlocksAreRefusedAndLeftAlone) {
    BlowfishCipher cipher = Make(FromHex(kCbcKey));
    std::vector<std::uint8_t> iv(8, 0);
    // Sizes on either side of one 8-byte block. With 9 and 15 bytes there is a whole block in
    // front, so the size must be checked before any block is processed, or the buffer would come
    // back partly changed.
    for (std::size_t size : {1u, 7u, 9u, 15u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> data(size, 0xAB);
        const std::vector<std::uint8_t> before = data;
        EXPECT_FALSE(cipher.EncryptEcb(data));
        EXPECT_FALSE(cipher.DecryptEcb(data));
        EXPECT_FALSE(cipher.EncryptCbc(data, std::span<std::uint8_t, 8>(iv.data(), 8)));
        EXPECT_FALSE(cipher.DecryptCbc(data, std::span<std::uint8_t, 8>(iv.data(), 8)));
        EXPECT_EQ(data, before);
        // A refused CBC call must not move the IV either, or the caller's chain would be broken
        // for the next valid call.
        EXPECT_EQ(iv, std::vector<std::uint8_t>(8, 0));
    }
    std::vector<std::uint8_t> empty;
    // Zero bytes count as a whole number of blocks, so this succeeds with nothing to do.
    EXPECT_TRUE(cipher.EncryptEcb(empty));
    EXPECT_TRUE(cipher.EncryptCbc(empty, std::span<std::uint8_t, 8>(iv.data(), 8)));
}

TEST(BlowfishCipherTest, KeyLengthLimits) {
    // Keys may be 1 to 56 bytes long, and 56 bytes is Blowfish's 448-bit maximum.
    EXPECT_FALSE(BlowfishCipher::Create({}).ok());
    EXPECT_FALSE(BlowfishCipher::Create(std::vector<std::uint8_t>(57, 1)).ok());
    EXPECT_TRUE(BlowfishCipher::Create(std::vector<std::uint8_t>(56, 1)).ok());
}
