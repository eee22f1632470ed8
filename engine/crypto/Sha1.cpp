/*
 * Computes SHA-1 with a Crypto++ hash kept behind a pointer, so the header needs no Crypto++
 * include. The one-shot functions feed a fresh object through the same Update and Finish as
 * piecewise callers.
 */
#include "engine/crypto/Sha1.h"

#include <cryptopp/sha.h>

namespace engine {

struct Sha1::Impl {
    CryptoPP::SHA1 hash;
};

Sha1::Sha1() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it. A moved-from object
// holds no Impl and must be assigned to before it is used again.
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;
Sha1::~Sha1() = default;

void Sha1::Update(std::span<const std::uint8_t> data) {
    if (!data.empty()) {
        impl_->hash.Update(data.data(), data.size());
    }
}

void Sha1::Update(std::string_view data) {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

Sha1::Digest Sha1::Finish() {
    Digest digest{};
    impl_->hash.Final(digest.data());
    return digest;
}

Sha1::Digest Sha1::Of(std::span<const std::uint8_t> data) {
    Sha1 sha;
    sha.Update(data);
    return sha.Finish();
}

Sha1::Digest Sha1::Of(std::string_view data) {
    Sha1 sha;
    sha.Update(data);
    return sha.Finish();
}

std::string Sha1::HexOf(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const Digest digest = Of(data);
    std::string hex;
    hex.reserve(2 * kDigestSize);
    for (std::uint8_t b : digest) {
        // High half first: 0x3A gives '3', then 'a'.
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

std::string Sha1::HexOf(std::string_view data) {
    return HexOf(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

}  // namespace engine
