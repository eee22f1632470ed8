/*
 * Checks that SecureRandom delivers the requested number of bytes, and that SecureMemory::Wipe
 * zeroes a buffer.
 */
#include "engine/crypto/SecureRandom.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/SecureMemory.h"

using engine::SecureRandom;

TEST(SecureRandomTest, DrawsAreFullAndDiffer) {
    auto a = SecureRandom::Bytes(32);
    auto b = SecureRandom::Bytes(32);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.value().size(), 32u);
    // Two equal 32-byte draws are possible in theory, but with a chance of 1 in 2^256.
    EXPECT_NE(a.value(), b.value());
    EXPECT_NE(a.value(), std::vector<std::uint8_t>(32, 0));
    EXPECT_TRUE(SecureRandom::Fill({}));
}

TEST(SecureRandomTest, WipeClearsEveryByte) {
    auto secret = SecureRandom::Bytes(64);
    ASSERT_TRUE(secret.ok());
    std::vector<std::uint8_t> bytes = secret.value();
    // Guarantees a nonzero byte before the wipe.
    bytes.push_back(0xFF);
    engine::SecureMemory::Wipe(bytes);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
}
