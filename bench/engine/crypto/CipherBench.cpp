/*
 * Times encryption and decryption of a 64 KiB text through BlowfishSimple, then CBC decryption,
 * Base64 decoding and cipher construction on their own. Inputs are prepared before the timed
 * loops, so their cost stays out of the figures. Rates are counted against the 64 KiB of plain
 * data, which keeps them comparable.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/crypto/Base64.h"
#include "engine/crypto/BlowfishCipher.h"
#include "engine/crypto/Sha1.h"
#include "services/core/BlowfishSimple.h"

namespace {

constexpr std::size_t kDocumentBytes = 64 * 1024;
constexpr const char* kPhrase = "Kx7-test-pp";

// A configuration-like JSON text of exactly kDocumentBytes bytes.
std::string Document() {
    std::string text = "{\"rules\":[";
    for (int i = 0; text.size() < kDocumentBytes - 64; ++i) {
        text += "{\"scenes\":\"game\",\"position\":\"slot_" + std::to_string(i) +
                "\",\"interval\":30,\"enabled\":true},";
    }
    // Overwrites the last entry's trailing comma, so the array closes as valid JSON.
    text.back() = ']';
    text += "}";
    // The text must not exceed kDocumentBytes here, because the difference is unsigned. Entries
    // take 66 bytes plus the digits of i: 951 of them bring the text to 65519 bytes, the brace
    // makes 65520, and 16 spaces fill the rest.
    text.append(kDocumentBytes - text.size(), ' ');
    return text;
}

void BM_CipherDecrypt64K(benchmark::State& state) {
    BlowfishSimple cipher(kPhrase);
    const std::string sealed = cipher.Encrypt(Document()).value();
    for (auto _ : state) {
        auto plain = cipher.Decrypt(sealed);
        benchmark::DoNotOptimize(plain);
        if (!plain.ok()) {
            state.SkipWithError("decipher failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}
BENCHMARK(BM_CipherDecrypt64K);

void BM_CipherEncrypt64K(benchmark::State& state) {
    BlowfishSimple cipher(kPhrase);
    const std::string document = Document();
    for (auto _ : state) {
        auto sealed = cipher.Encrypt(document);
        benchmark::DoNotOptimize(sealed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}
BENCHMARK(BM_CipherEncrypt64K);

// The building blocks alone, to see where the time goes.
void BM_BlowfishCbcDecrypt64K(benchmark::State& state) {
    const engine::Sha1::Digest key = engine::Sha1::Of(kPhrase);
    auto cipher = engine::BlowfishCipher::Create(key).value();
    std::vector<std::uint8_t> data(kDocumentBytes, 0x5A);
    std::array<std::uint8_t, 8> iv{};
    for (auto _ : state) {
        (void)cipher.DecryptCbc(data, iv);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}
BENCHMARK(BM_BlowfishCbcDecrypt64K);

void BM_Base64Decode64K(benchmark::State& state) {
    // Base64 text is about a third longer than its data; the rate below counts the decoded bytes.
    const std::string text = engine::Base64::Encode(std::vector<std::uint8_t>(kDocumentBytes, 7));
    for (auto _ : state) {
        auto bytes = engine::Base64::Decode(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentBytes));
}
BENCHMARK(BM_Base64Decode64K);

void BM_CipherKeySetup(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop, unlike in the other benchmarks, so construction and destruction
        // are what is timed.
        BlowfishSimple cipher(kPhrase);
        benchmark::DoNotOptimize(cipher);
    }
}
BENCHMARK(BM_CipherKeySetup);

}  // namespace
