/*
 * Checks Base64 in both directions against the RFC 4648 vectors, over the whole byte range, and on
 * malformed text. Decode returns a result that holds either the bytes or an error with a message,
 * so the tests look at ok() before they take the value.
 */
#include "engine/crypto/Base64.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Base64;

TEST(Base64Test, Rfc4648VectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64::Encode(plain), encoded);
        auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(std::string(decoded.value().begin(), decoded.value().end()), plain);
    }
}

// The 1024 bytes encode to 1368 characters, long enough to show up an encoder that wraps its
// lines, and they leave one byte over after the groups of three, so padding is covered too.
TEST(Base64Test, EveryByteValueRoundTripsOnOneLine) {
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes.push_back(static_cast<std::uint8_t>(b));
        }
    }
    const std::string encoded = Base64::Encode(bytes);
    EXPECT_EQ(encoded.find_first_of("\r\n "), std::string::npos);
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
    auto decoded = Base64::Decode(encoded);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), bytes);
}

TEST(Base64Test, MalformedTextIsAnErrorWithAReason) {
    const char* cases[] = {
        "Zg=",       // length not a multiple of 4
        "Z",         //
        "Zg=a",      // padding in the middle
        "=Zg=",      //
        "Z===",      // too much padding
        "Zm9v\n",    // line break
        "Zm 9v",     // space
        "Zm9v*A==",  // outside the alphabet
        "Zm9-",      // URL-safe alphabet is not this one
        "Zm9_",      //
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto decoded = Base64::Decode(text);
        ASSERT_FALSE(decoded.ok());
        EXPECT_FALSE(decoded.error().message.empty());
    }
    // The explicit length keeps the text after the NUL. Eight characters is a valid length, so the
    // refusal has to come from the NUL itself.
    const std::string withNul("Zm9v\0AAA", 8);
    EXPECT_FALSE(Base64::Decode(withNul).ok());
}
