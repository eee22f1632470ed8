/*
 * Checks Sha1 against known digests, through the one-call functions and through Update and Finish.
 */
#include "engine/crypto/Sha1.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/crypto/HexBytes.h"

using engine::Sha1;

TEST(Sha1Test, KnownDigests) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        // Shortened because one input is a million characters long.
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(Sha1::HexOf(c.input), c.hex);
        const Sha1::Digest raw = Sha1::Of(c.input);
        EXPECT_EQ(testsupport::FromHex(c.hex), std::vector<std::uint8_t>(raw.begin(), raw.end()));
    }
}

TEST(Sha1Test, PiecesGiveTheDigestOfTheWholeAndFinishStartsOver) {
    Sha1 sha;
    // The pieces total 56 bytes, one more than fits in a single 64-byte block with SHA-1's padding
    // and length. The later "abc" matches only if Finish has reset the state.
    sha.Update("abcdbcdecdefdefg");
    sha.Update(std::string_view());
    sha.Update("efghfghighijhijkijkljklmklmnlmnomnopnopq");
    EXPECT_EQ(sha.Finish(), Sha1::Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    sha.Update("abc");
    EXPECT_EQ(sha.Finish(), Sha1::Of("abc"));
}
