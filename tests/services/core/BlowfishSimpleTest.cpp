/*
 * Pins down the text format of BlowfishSimple: Base64 over an 8-byte vector followed by CBC
 * blocks, under a key that is the SHA-1 digest of the pass phrase. Forge and Open build and read
 * that format straight from the engine's primitives, so Encrypt and Decrypt are each checked
 * without relying on the other. Further tests feed in malformed, random and wrongly keyed input,
 * which must come back as an error result, and check the salted text that lets a pass phrase be
 * verified.
 */
#include "services/core/BlowfishSimple.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/BlowfishCipher.h"
#include "engine/crypto/HexBytes.h"
#include "engine/crypto/Sha1.h"

namespace {

// A pass phrase for tests only; the real one is a setting.
constexpr const char* kPhrase = "Kx7-test-pp";

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// The cipher key is the 20-byte digest, whatever the length of the phrase. The value() call takes
// for granted that Create accepts a key of that size.
engine::BlowfishCipher KeyOf(std::string_view phrase) {
    const engine::Sha1::Digest key = engine::Sha1::Of(phrase);
    return engine::BlowfishCipher::Create(key).value();
}

// Builds a cipher text from the primitives: vector, then the given padded
// bytes (whole blocks) enciphered in CBC mode.
std::string Forge(const std::vector<std::uint8_t>& padded, std::string_view phrase = kPhrase) {
    // A fixed vector keeps forged texts the same on each run. It is also the start of the output,
    // since the reader takes the vector from the first 8 bytes.
    std::vector<std::uint8_t> out = testsupport::FromHex("0011223344556677");
    std::array<std::uint8_t, 8> iv{};
    std::copy(out.begin(), out.end(), iv.begin());
    std::vector<std::uint8_t> body = padded;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_TRUE(KeyOf(phrase).EncryptCbc(body, iv));
    out.insert(out.end(), body.begin(), body.end());
    return engine::Base64::Encode(out);
}

// The padded plain text held in a cipher text, deciphered by the primitives.
std::vector<std::uint8_t> Open(const std::string& cipherText) {
    // The text must decode to at least 8 bytes, as the vector is copied out below without a length
    // check.
    std::vector<std::uint8_t> data = engine::Base64::Decode(cipherText).value();
    std::array<std::uint8_t, 8> iv{};
    std::copy_n(data.begin(), 8, iv.begin());
    std::vector<std::uint8_t> body(data.begin() + 8, data.end());
    EXPECT_TRUE(KeyOf(kPhrase).DecryptCbc(body, iv));
    return body;
}

}  // namespace

TEST(BlowfishSimpleTest, DeciphersTextsMadeByAnotherImplementation) {
    // Made with OpenSSL's Blowfish under SHA-1("Kx7-test-pp"), fixed vectors.
    const std::pair<const char*, const char*> cases[] = {
        {"AAECAwQFBgfOjt3ZNWld0w==", ""},
        {"8OHSw7SllocK7vxLcLB9z2KgvO8EYQym", "{\"ad\":1}"},
        {"ESIzRFVmd4hVCka9jixuzkLB+n1jZ9rr", "Grüße, 世界"},
    };
    BlowfishSimple cipher(kPhrase);
    for (const auto& [cipherText, plain] : cases) {
        SCOPED_TRACE(plain);
        auto result = cipher.Decrypt(cipherText);
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_EQ(result.value(), plain);
    }
}

TEST(BlowfishSimpleTest, EnciphersToVectorPlusPaddedBlocks) {
    BlowfishSimple cipher(kPhrase);
    // The lengths lie on both sides of the 8-byte block borders, where the padding changes most.
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 100u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        auto encrypted = cipher.Encrypt(text);
        ASSERT_TRUE(encrypted.ok());

        const std::vector<std::uint8_t> padded = Open(encrypted.value());
        const std::size_t rest = length % 8;
        std::vector<std::uint8_t> expected = Bytes(text);
        // Each padding byte holds the number of text bytes in the last block, not the number of
        // padding bytes. Length 9 gives rest 1 and seven bytes of 1; length 8 gives rest 0 and a
        // whole extra block of zeros, so there is padding in every case.
        expected.insert(expected.end(), 8 - rest, static_cast<std::uint8_t>(rest));
        EXPECT_EQ(padded, expected);

        auto decrypted = cipher.Decrypt(encrypted.value());
        ASSERT_TRUE(decrypted.ok()) << decrypted.error().message;
        EXPECT_EQ(decrypted.value(), text);
    }
    // Empty text: vector and one block of zeros, 16 bytes.
    EXPECT_EQ(engine::Base64::Decode(cipher.Encrypt("").value()).value().size(), 16u);
}

TEST(BlowfishSimpleTest, EachEncryptionDrawsANewVector) {
    BlowfishSimple cipher(kPhrase);
    const std::string text = "{\"rules\":[1,2,3]}";
    const std::string a = cipher.Encrypt(text).value();
    const std::string b = cipher.Encrypt(text).value();
    EXPECT_NE(a, b);
    // Ten Base64 characters carry 60 bits, all from the 64-bit vector, so this shows that the
    // vectors differ and not just the blocks after them.
    EXPECT_NE(a.substr(0, 10), b.substr(0, 10));
    EXPECT_EQ(cipher.Decrypt(a).value(), text);
    EXPECT_EQ(cipher.Decrypt(b).value(), text);
    // Another object from the same phrase reads them too.
    BlowfishSimple other(kPhrase);
    EXPECT_EQ(other.Decrypt(a).value(), text);
}

TEST(BlowfishSimpleTest, MalformedCipherTextsFailWithAReason) {
    // A final byte of 8 would mean eight text bytes in the last block, but a block with padding
    // has room for 7 at most.
    std::vector<std::uint8_t> highFinal(8, 0);
    highFinal[7] = 8;
    std::vector<std::uint8_t> veryHighFinal(16, 0xFF);
    std::vector<std::uint8_t> mixedPadding = Bytes("abcde");
    // The final 5 promises five text bytes and three padding bytes of 5, but the first of the
    // three is 9.
    mixedPadding.insert(mixedPadding.end(), {9, 5, 5});
    // The padding is right here, so the text check is reached: 0xC3 opens a two-byte sequence and
    // 0x28 cannot continue it.
    std::vector<std::uint8_t> notUtf8 = {'a', 0xC3, 0x28, 'b', 'c', 5, 5, 5};
    // ED A0 80 has the shape of a three-byte sequence but encodes the surrogate U+D800, which
    // UTF-8 forbids.
    std::vector<std::uint8_t> surrogate = {0xED, 0xA0, 0x80, 'x', 'y', 5, 5, 5};

    // Each text is paired with a fragment of the message it must cause. Sizes 0, 8 and 15 fall
    // short of the 16 bytes that the vector and one block take.
    const std::pair<std::string, const char*> cases[] = {
        {"this is not base64!", "not Base64"},
        {"QUJD=EFH", "not Base64"},
        {"", "16"},
        {engine::Base64::Encode(std::vector<std::uint8_t>(8, 1)), "16"},
        {engine::Base64::Encode(std::vector<std::uint8_t>(15, 1)), "16"},
        {Forge(highFinal), "above 7"},
        {Forge(veryHighFinal), "above 7"},
        {Forge(mixedPadding), "padding"},
        {Forge(notUtf8), "UTF-8"},
        {Forge(surrogate), "UTF-8"},
    };
    BlowfishSimple cipher(kPhrase);
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        auto result = cipher.Decrypt(text);
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error().message.find(reason), std::string::npos) << result.error().message;
    }
}

TEST(BlowfishSimpleTest, DifferentPassPhraseFails) {
    BlowfishSimple writer(kPhrase);
    BlowfishSimple reader("another-one");
    // A wrong key yields noise, and a final byte of 7 passes as padding by itself about once in
    // 256 tries. The long text then leaves 207 bytes of noise that would also have to be valid
    // UTF-8.
    const std::string text(200, 'c');
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(reader.Decrypt(writer.Encrypt(text).value()).ok());
    }
}

TEST(BlowfishSimpleTest, LineBreaksAndTrailingPartialBlocksAreTolerated) {
    BlowfishSimple cipher(kPhrase);
    const std::string text = "{\"a\":\"b\"}";
    std::string encoded = cipher.Encrypt(text).value();
    std::string wrapped = encoded.substr(0, 12) + "\r\n" + encoded.substr(12) + "\n";
    EXPECT_EQ(cipher.Decrypt(wrapped).value(), text);

    // Bytes beyond the last whole block are not part of the text.
    std::vector<std::uint8_t> raw = engine::Base64::Decode(encoded).value();
    // The 24 bytes become 27. The padding must still be read from the last whole block, not from
    // the 3 added at the end.
    raw.insert(raw.end(), {1, 2, 3});
    EXPECT_EQ(cipher.Decrypt(engine::Base64::Encode(raw)).value(), text);
}

TEST(BlowfishSimpleTest, ArbitraryInputNeverBreaksIt) {
    BlowfishSimple cipher(kPhrase);
    // A fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> bytes(rng() % 64);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(rng());
        }
        const std::string asText(bytes.begin(), bytes.end());
        auto fromText = cipher.Decrypt(asText);
        // Raw bytes seldom get past Base64 decoding; encoding them first lets the noise reach the
        // length, padding and UTF-8 checks.
        auto fromBase64 = cipher.Decrypt(engine::Base64::Encode(bytes));
        // Whatever Decrypt accepts is valid UTF-8, and so Encrypt must take it back.
        if (fromBase64.ok()) {
            EXPECT_TRUE(cipher.Encrypt(fromBase64.value()).ok());
        }
        (void)fromText;
    }
}

TEST(BlowfishSimpleTest, ObjectWithoutKeyAndInvalidPlainTextAreRefused) {
    BlowfishSimple empty;
    EXPECT_FALSE(empty.HasKey());
    EXPECT_FALSE(empty.Encrypt("x").ok());
    EXPECT_FALSE(empty.Decrypt("AAECAwQFBgfOjt3ZNWld0w==").ok());
    EXPECT_FALSE(empty.KeyChecksum().ok());

    BlowfishSimple cipher(kPhrase);
    EXPECT_TRUE(cipher.HasKey());
    // The byte 0xFF occurs nowhere in UTF-8. In the next line a NUL is valid text, and the
    // explicit length 3 keeps the string from ending at it.
    EXPECT_FALSE(cipher.Encrypt(std::string("ab\xFF", 3)).ok());
    EXPECT_TRUE(cipher.Encrypt(std::string("a\0b", 3)).ok());
}

TEST(BlowfishSimpleTest, KeyChecksumVerifiesOnlyItsPassPhrase) {
    BlowfishSimple first(kPhrase);
    BlowfishSimple second(kPhrase);
    const std::string check = first.KeyChecksum().value();
    EXPECT_EQ(engine::Base64::Decode(check).value().size(), 40u);
    // Check texts of one phrase differ from call to call, so they cannot be compared as strings;
    // VerifyKey has to do it.
    EXPECT_NE(check, second.KeyChecksum().value());
    EXPECT_EQ(check.find(kPhrase), std::string::npos);

    EXPECT_TRUE(BlowfishSimple::VerifyKey(kPhrase, check));
    EXPECT_TRUE(BlowfishSimple::VerifyKey(kPhrase, second.KeyChecksum().value()));
    EXPECT_FALSE(BlowfishSimple::VerifyKey("Kx7-test-pq", check));
    EXPECT_FALSE(BlowfishSimple::VerifyKey("", check));

    std::vector<std::uint8_t> raw = engine::Base64::Decode(check).value();
    raw.back() ^= 1;
    EXPECT_FALSE(BlowfishSimple::VerifyKey(kPhrase, engine::Base64::Encode(raw)));
    // Flipping the same bit again restores the true check, so the 41-byte text fails for its
    // length alone.
    raw.back() ^= 1;
    raw.push_back(0);
    EXPECT_FALSE(BlowfishSimple::VerifyKey(kPhrase, engine::Base64::Encode(raw)));
    // Cuts off the added zero and the last genuine byte as well.
    raw.resize(39);
    EXPECT_FALSE(BlowfishSimple::VerifyKey(kPhrase, engine::Base64::Encode(raw)));
    EXPECT_FALSE(BlowfishSimple::VerifyKey(kPhrase, "not a check text"));
}

TEST(BlowfishSimpleTest, KeyHelpers) {
    EXPECT_EQ(BlowfishSimple::TransformKey("Grüße"),
              (std::vector<std::uint8_t>{'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e'}));

    // Of the 25 salt bytes the first 20 count. The expected digest is taken over those and then
    // the key, so bytes 20 to 24 must have no effect.
    std::vector<std::uint8_t> salt(25);
    for (std::size_t i = 0; i < salt.size(); ++i) {
        salt[i] = static_cast<std::uint8_t>(i);
    }
    const std::vector<std::uint8_t> key = Bytes("key");
    std::vector<std::uint8_t> joined(salt.begin(), salt.begin() + 20);
    joined.insert(joined.end(), key.begin(), key.end());
    EXPECT_EQ(BlowfishSimple::CalcKeyChecksum(salt, key), engine::Sha1::Of(joined));
}
