/*
 * Checks BlowfishCipher against published ECB, key-length and CBC vectors, and at the limits of
 * its input sizes. Each test builds a cipher from a key through Make, turns hex into bytes, lets
 * the cipher transform the buffer in place and compares the buffer as hex again. The CBC calls
 * also update the caller's IV, which is how one stream can be handled over several calls.
 */
#include "engine/crypto/BlowfishCipher.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/HexBytes.h"

using engine::BlowfishCipher;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// One test case as hex text. The digits must be uppercase, because results are compared as strings
// with ToHex output.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's ECB vectors (8-byte keys).
constexpr std::array<Vector, 34> kEcbVectors = {{
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
}};

// Eric Young's variable key length vectors: the first n bytes of this key
// encrypt FEDCBA9876543210 to entry n - 1.
constexpr const char* kSetKeyKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
// The number of entries sets how many key lengths are tested, so it must not exceed the 24 bytes
// of the key above.
constexpr std::array<const char*, 24> kSetKeyCiphers = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
    "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
    "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
    "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
    "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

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
    for (const Vector& v : kEcbVectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        // The key is fixed when a cipher is created, so each vector needs its own.
        BlowfishCipher cipher = Make(FromHex(v.key));
        std::vector<std::uint8_t> data = FromHex(v.plain);
        ASSERT_TRUE(cipher.EncryptEcb(data));
        EXPECT_EQ(ToHex(data), v.cipher);
        // Decrypts the buffer that was just encrypted, so a match shows that the two directions
        // undo each other as well as agreeing with the table.
        ASSERT_TRUE(cipher.DecryptEcb(data));
        EXPECT_EQ(ToHex(data), v.plain);
    }
}

TEST(BlowfishCipherTest, KeysOfEveryLengthFromOneTo24MatchPublishedVectors) {
    const std::vector<std::uint8_t> full = FromHex(kSetKeyKey);
    // Starts at 1 because an empty key is refused. For n = 1 the key is the byte F0 and the
    // expected block is F9AD597C49DB005E; for n = 2 it is F0E1 with E91D21C1D961A6D6.
    for (std::size_t n = 1; n <= kSetKeyCiphers.size(); ++n) {
        SCOPED_TRACE(n);
        BlowfishCipher cipher = Make({full.begin(), full.begin() + static_cast<long>(n)});
        std::vector<std::uint8_t> data = FromHex("FEDCBA9876543210");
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
