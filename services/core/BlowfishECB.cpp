/*
 * Applies the engine's Blowfish cipher in place to whole blocks and checks it against known
 * answers. Encrypt and Decrypt shorten their range with WholeBlocks before calling the cipher.
 * SelfTest goes through the same Create, Encrypt and Decrypt by way of CheckVector, first with
 * 8-byte keys and then with one key cut to lengths of 1 to 24 bytes. It holds no state and stops
 * at the first mismatch.
 */
#include "services/core/BlowfishECB.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One known answer: the key, the plain block and the expected cipher block, each 8 bytes written
// as 16 upper-case hex digits.
struct TestVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's ECB vectors, 8-byte keys.
constexpr std::array<TestVector, 34> kEcbVectors = {{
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

// Eric Young's variable key length vectors: the first n bytes of the key
// encipher the plain block to entry n - 1.
constexpr const char* kSetKeyKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
// One plain block serves all key lengths, so the entries below differ only through the key.
constexpr const char* kSetKeyPlain = "FEDCBA9876543210";
// Entry 0 belongs to the 1-byte key F0, entry 7 to F0E1D2C3B4A59687 and entry 23 to the full 24
// bytes. SelfTest takes its loop bound from this array, so it must not have more entries than
// kSetKeyKey has bytes.
constexpr std::array<const char*, 24> kSetKeyCiphers = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
    "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
    "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
    "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
    "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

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
        const TestVector& v = kEcbVectors[i];
        // The name counts from 1, so a failure in kEcbVectors[0] is reported as "vector 1".
        if (engine::Status s =
                CheckVector(FromHex(v.key), v.plain, v.cipher, "vector " + std::to_string(i + 1));
            !s) {
            return s;
        }
    }
    const std::vector<std::uint8_t> fullKey = FromHex(kSetKeyKey);
    // `n` is a key length, not an index. It starts at 1 because Create refuses an empty key, and
    // the answer for length n sits at n - 1.
    for (std::size_t n = 1; n <= kSetKeyCiphers.size(); ++n) {
        // A fresh copy of the first n bytes for each round, since CheckVector takes over the
        // vector it is given and fullKey is needed again.
        std::vector<std::uint8_t> key(fullKey.begin(), fullKey.begin() + static_cast<long>(n));
        if (engine::Status s = CheckVector(std::move(key), kSetKeyPlain, kSetKeyCiphers[n - 1],
                                           "key length " + std::to_string(n));
            !s) {
            return s;
        }
    }
    return engine::Status::Ok();
}
