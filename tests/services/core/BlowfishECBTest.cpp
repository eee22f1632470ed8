/*
 * Checks two Blowfish block modes against known vectors, with keys, vectors and data written as
 * hex. Both modes work in place on the caller's buffer, return the number of bytes they handled
 * and leave a trailing partial block as it was. ECB takes just a key, while CBC also takes a
 * vector through SetIV and carries its chain from one call to the next.
 */
#include "services/core/BlowfishECB.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/HexBytes.h"
#include "services/core/BlowfishCBC.h"

using testsupport::FromHex;
using testsupport::ToHex;

namespace {

// Eric Young's CBC vector: 29 bytes ("7654321 Now is the time for " and NUL).
constexpr const char* kKey = "0123456789ABCDEFF0E1D2C3B4A59687";
constexpr const char* kIv = "FEDCBA9876543210";
constexpr const char* kPlain = "37363534333231204E6F77206973207468652074696D6520666F722000";
constexpr const char* kCipher = "6B77B4D63006DEE605B156E27403979358DEB9E7154616D9";

}  // namespace

TEST(BlowfishECBTest, SelfTestPassesThePublishedVectors) {
    const engine::Status status = BlowfishECB::SelfTest();
    EXPECT_TRUE(status) << (status ? "" : status.error().message);
}

TEST(BlowfishECBTest, RangesAreRoundedDownToWholeBlocks) {
    auto ecb = BlowfishECB::Create(FromHex("0123456789ABCDEF"));
    ASSERT_TRUE(ecb.ok());
    // Eleven bytes: one whole block, and three bytes (AABBCC) that neither direction may touch.
    std::vector<std::uint8_t> data = FromHex("1111111111111111AABBCC");
    EXPECT_EQ(ecb.value().Encrypt(data), 8u);
    EXPECT_EQ(ToHex(data), "61F9C3802281B096AABBCC");
    EXPECT_EQ(ecb.value().Decrypt(data), 8u);
    EXPECT_EQ(ToHex(data), "1111111111111111AABBCC");

    std::vector<std::uint8_t> tooShort = FromHex("01020304050607");
    EXPECT_EQ(ecb.value().Encrypt(tooShort), 0u);
    EXPECT_EQ(ToHex(tooShort), "01020304050607");
}

TEST(BlowfishCBCTest, PublishedVectorWithTrailingBytesLeftAlone) {
    auto cbc = BlowfishCBC::Create(FromHex(kKey));
    ASSERT_TRUE(cbc.ok());
    const std::vector<std::uint8_t> iv = FromHex(kIv);
    ASSERT_TRUE(cbc.value().SetIV(iv, 0));

    std::vector<std::uint8_t> data = FromHex(kPlain);
    EXPECT_EQ(cbc.value().Encrypt(data), 24u);
    // Two hex digits make one byte, so substr(48) skips the 24 enciphered bytes and leaves the
    // last 5 of the 29 in clear.
    EXPECT_EQ(ToHex(data), std::string(kCipher) + std::string(kPlain).substr(48));

    // Enciphering has moved the chain on, so deciphering must start again from the original
    // vector.
    ASSERT_TRUE(cbc.value().SetIV(iv, 0));
    EXPECT_EQ(cbc.value().Decrypt(data), 24u);
    EXPECT_EQ(ToHex(data), kPlain);
}

TEST(BlowfishCBCTest, VectorHalvesAreBigEndianAndChainContinuesAcrossCalls) {
    auto cbc = BlowfishCBC::Create(FromHex(kKey));
    ASSERT_TRUE(cbc.ok());
    // Offset 2 must skip the two AA bytes, and the BB after the vector must not get into it.
    const std::vector<std::uint8_t> buffer = FromHex("AAAA" + std::string(kIv) + "BB");
    ASSERT_TRUE(cbc.value().SetIV(buffer, 2));
    std::array<std::uint8_t, 8> iv{};
    cbc.value().GetIV(iv);
    EXPECT_EQ(ToHex({iv.begin(), iv.end()}), kIv);

    std::vector<std::uint8_t> data = FromHex(std::string(kPlain).substr(0, 48));
    cbc.value().Encrypt(std::span(data).first(8));
    cbc.value().Encrypt(std::span(data).subspan(8));
    EXPECT_EQ(ToHex(data), kCipher);
    // The chain now stands at the third cipher block, the text after the first 32 hex digits.
    cbc.value().GetIV(iv);
    EXPECT_EQ(ToHex({iv.begin(), iv.end()}), std::string(kCipher).substr(32));
}

TEST(BlowfishCBCTest, SetIVRefusesTooFewBytesAndKeepsTheVector) {
    auto cbc = BlowfishCBC::Create(FromHex(kKey));
    ASSERT_TRUE(cbc.ok());
    ASSERT_TRUE(cbc.value().SetIV(FromHex(kIv), 0));
    const std::vector<std::uint8_t> eight = FromHex("0102030405060708");
    EXPECT_FALSE(cbc.value().SetIV(eight, 1));
    // Here the offset is past the end, where an unsigned 8 - 9 would wrap to a huge count.
    EXPECT_FALSE(cbc.value().SetIV(eight, 9));
    EXPECT_FALSE(cbc.value().SetIV(FromHex("01020304050607"), 0));
    std::array<std::uint8_t, 8> iv{};
    cbc.value().GetIV(iv);
    EXPECT_EQ(ToHex({iv.begin(), iv.end()}), kIv);
}
