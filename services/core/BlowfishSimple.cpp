/*
 * Turns texts into Base64 cipher texts and back, and makes salted check texts for a pass phrase.
 * The constructor does the key work once: the phrase's bytes go into a check text and, hashed,
 * into the cipher, and the byte buffers are then wiped. Encrypt lays out vector, text and padding
 * in one buffer and enciphers all but the vector in place; Decrypt walks the same layout backwards
 * and tests each stage before it returns a text. Both go through the one cipher object and load a
 * vector into it before they touch any block.
 */
#include "services/core/BlowfishSimple.h"

#include <algorithm>
#include <iterator>

#include "engine/crypto/Base64.h"
#include "engine/crypto/SecureMemory.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/Sha1.h"

namespace {

// The vector, the block and the padding arithmetic share this size, which is 8 bytes.
constexpr std::size_t kBlock = BlowfishCBC::BLOCKSIZE;
constexpr const char* kLikelyCause = " (damaged text or a different pass phrase)";

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t c = s[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Two-byte leads start at C2 because C0 and C1 could only begin overlong forms, so the
            // range test further down has no case for them.
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap. A three-byte lead with 2 bytes
        // left gives 2 <= 2 and is refused before the loop reads past the end.
        if (s.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // These ranges can't be seen from the lead byte alone: E0 80 80 gives 0, ED A0 80 gives
        // the surrogate D800, and F4 90 80 80 gives 0x110000.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

BlowfishSimple::BlowfishSimple(std::string_view keyStr) {
    std::vector<std::uint8_t> keyBytes = TransformKey(keyStr);
    engine::Sha1::Digest key = engine::Sha1::Of(keyBytes);

    std::array<std::uint8_t, SALT_SIZE> salt{};
    // A failed draw leaves keyChecksum_ empty, which KeyChecksum reports as an error, while the
    // cipher below still gets its key.
    if (engine::SecureRandom::Fill(salt)) {
        // The check is taken over the phrase's own bytes, not over the digest that keys the
        // cipher; VerifyKey has to hash the same bytes to match.
        std::array<std::uint8_t, 20> check = CalcKeyChecksum(salt, keyBytes);
        std::array<std::uint8_t, SALT_SIZE + 20> text{};
        std::copy(salt.begin(), salt.end(), text.begin());
        std::copy(check.begin(), check.end(), text.begin() + SALT_SIZE);
        keyChecksum_ = engine::Base64::Encode(text);
    }

    auto cbc = BlowfishCBC::Create(key);
    // If no cipher can be created cbc_ stays empty, and that is the state HasKey, Encrypt and
    // Decrypt test.
    if (cbc) {
        cbc_.emplace(std::move(cbc).value());
    }
    engine::SecureMemory::Wipe(keyBytes);
    engine::SecureMemory::Wipe(key);
}

engine::Result<std::string> BlowfishSimple::Encrypt(std::string_view plainText) {
    if (!cbc_) {
        return engine::Error{"cipher has no key"};
    }
    const std::span<const std::uint8_t> text = Bytes(plainText);
    // Decrypt applies the same test to its result, so a text refused there did not come out as it
    // went in here.
    if (!IsValidUtf8(text)) {
        return engine::Error{"plain text is not valid UTF-8"};
    }
    const std::size_t rest = text.size() % kBlock;
    // Padding is added even to a text of whole blocks: 13 bytes take 8 + 13 + 3 = 24, and 16 bytes
    // take 8 + 16 + 8 = 32.
    std::vector<std::uint8_t> out(kBlock + text.size() + (kBlock - rest));
    if (engine::Status s = engine::SecureRandom::Fill(std::span(out).first(kBlock)); !s) {
        return s.error();
    }
    std::copy(text.begin(), text.end(), out.begin() + kBlock);
    // Every padding byte holds the number of text bytes in the last block, not the number of
    // padding bytes: 13 bytes of text end in three bytes of 5, and 16 bytes in eight bytes of 0.
    std::fill(out.begin() + static_cast<long>(kBlock + text.size()), out.end(),
              static_cast<std::uint8_t>(rest));

    (void)cbc_->SetIV(out, 0);
    // The first block is left out because Decrypt has to read the vector before it can decipher
    // anything.
    cbc_->Encrypt(std::span(out).subspan(kBlock));
    std::string encoded = engine::Base64::Encode(out);
    engine::SecureMemory::Wipe(out);
    return encoded;
}

engine::Result<std::string> BlowfishSimple::Decrypt(std::string_view cipherText) {
    if (!cbc_) {
        return engine::Error{"cipher has no key"};
    }
    // Files may carry line breaks; the Base64 decoder itself is strict.
    std::string compact;
    // The stripped copy is made only when there is whitespace. cipherText then points into
    // compact, which is why compact is declared outside this block.
    if (std::any_of(cipherText.begin(), cipherText.end(), IsAsciiSpace)) {
        compact.reserve(cipherText.size());
        std::copy_if(cipherText.begin(), cipherText.end(), std::back_inserter(compact),
                     [](char c) { return !IsAsciiSpace(c); });
        cipherText = compact;
    }
    auto decoded = engine::Base64::Decode(cipherText);
    if (!decoded) {
        return engine::Error{"cipher text is not Base64: " + decoded.error().message};
    }
    std::vector<std::uint8_t>& data = decoded.value();
    if (data.size() < 2 * kBlock) {
        return engine::Error{"cipher text holds " + std::to_string(data.size()) +
                             " bytes; a vector and one block need 16"};
    }
    (void)cbc_->SetIV(data, 0);
    // A view into the decoded buffer: deciphering happens in place, and everything below reads
    // through it.
    const std::span<std::uint8_t> blocks = std::span(data).subspan(kBlock);
    const std::size_t n = cbc_->Decrypt(blocks);

    const std::uint8_t v = blocks[n - 1];
    if (v >= kBlock) {
        engine::SecureMemory::Wipe(data);
        return engine::Error{"final padding byte " + std::to_string(v) + " is above 7" +
                             kLikelyCause};
    }
    // Undoes the padding rule of Encrypt: 16 deciphered bytes ending in 5 give 16 - 8 + 5 = 13
    // bytes of text. Since v is below 8, at least one byte is always padding.
    const std::size_t length = n - kBlock + v;
    const bool paddingConsistent =
        std::all_of(blocks.begin() + static_cast<long>(length),
                    blocks.begin() + static_cast<long>(n), [v](std::uint8_t b) { return b == v; });
    if (!paddingConsistent) {
        engine::SecureMemory::Wipe(data);
        return engine::Error{std::string("padding bytes disagree") + kLikelyCause};
    }
    const std::span<const std::uint8_t> text = blocks.first(length);
    if (!IsValidUtf8(text)) {
        engine::SecureMemory::Wipe(data);
        return engine::Error{std::string("deciphered text is not valid UTF-8") + kLikelyCause};
    }
    // The text has to be copied out before the wipe, as it is still a view of the buffer being
    // cleared.
    std::string plain(text.begin(), text.end());
    engine::SecureMemory::Wipe(data);
    return plain;
}

engine::Result<std::string> BlowfishSimple::KeyChecksum() const {
    if (!cbc_) {
        return engine::Error{"cipher has no key"};
    }
    if (keyChecksum_.empty()) {
        return engine::Error{"no salt could be drawn for the key check text"};
    }
    return keyChecksum_;
}

bool BlowfishSimple::VerifyKey(std::string_view key, std::string_view keyChecksum) {
    auto decoded = engine::Base64::Decode(keyChecksum);
    // Exactly 40 bytes are required, so that the salt slice and the comparison of the 20 bytes
    // after it stay in range.
    if (!decoded || decoded.value().size() != SALT_SIZE + 20) {
        return false;
    }
    const std::vector<std::uint8_t>& bytes = decoded.value();
    std::vector<std::uint8_t> keyBytes = TransformKey(key);
    const std::array<std::uint8_t, 20> expected =
        CalcKeyChecksum(std::span(bytes).first(SALT_SIZE), keyBytes);
    engine::SecureMemory::Wipe(keyBytes);
    return std::equal(expected.begin(), expected.end(), bytes.begin() + SALT_SIZE);
}

// Gives the caller its own copy, which the constructor and VerifyKey wipe after use.
std::vector<std::uint8_t> BlowfishSimple::TransformKey(std::string_view key) {
    const std::span<const std::uint8_t> bytes = Bytes(key);
    return {bytes.begin(), bytes.end()};
}

std::array<std::uint8_t, 20> BlowfishSimple::CalcKeyChecksum(std::span<const std::uint8_t> salt,
                                                             std::span<const std::uint8_t> key) {
    engine::Sha1 sha;
    sha.Update(salt.first(std::min(salt.size(), SALT_SIZE)));
    sha.Update(key);
    return sha.Finish();
}
