/*
 * Encrypts and decrypts buffers in place with Blowfish, in ECB or CBC mode. Create validates the
 * key and prepares one key schedule for each direction, which the other methods then use without
 * changing the key. Each operation checks the length first and adds no padding, so on failure the
 * data is left untouched. The CBC methods also write the last cipher block back to iv, which lets
 * a long stream be processed in several calls.
 */
#include "engine/crypto/BlowfishCipher.h"

#include <algorithm>
#include <string>
#include <vector>

#include <cryptopp/blowfish.h>
#include <cryptopp/misc.h>
#include <cryptopp/secblock.h>

namespace engine {

// Keeps the Crypto++ types out of the class's interface; both directions are keyed alike.
struct BlowfishCipher::Impl {
    CryptoPP::BlowfishEncryption encryption;
    CryptoPP::BlowfishDecryption decryption;
};

namespace {

Status CheckWholeBlocks(std::size_t size) {
    if (size % BlowfishCipher::kBlockSize != 0) {
        return Error{"Blowfish data of " + std::to_string(size) +
                     " bytes is not a whole number of 8-byte blocks"};
    }
    return Status::Ok();
}

}  // namespace

Result<BlowfishCipher> BlowfishCipher::Create(std::span<const std::uint8_t> key) {
    if (key.size() < kMinKeySize || key.size() > kMaxKeySize) {
        return Error{"Blowfish key of " + std::to_string(key.size()) +
                     " bytes; it must have 1 to 56 bytes"};
    }
    // The schedule uses the key bytes cyclically, so repeating a short key
    // gives the same schedule; Crypto++ wants at least 4 bytes.
    CryptoPP::SecByteBlock material(key.data(), key.size());
    while (material.size() < CryptoPP::Blowfish::MIN_KEYLENGTH) {
        const std::size_t size = material.size();
        material.Grow(size + key.size());
        // Appends whole copies of the key, so a 3-byte key abc becomes abcabc. Cutting it at 4
        // bytes, abca, would break the cycle and give a different schedule.
        std::copy(key.begin(), key.end(), material.begin() + size);
    }
    auto impl = std::make_unique<Impl>();
    try {
        impl->encryption.SetKey(material.data(), material.size());
        impl->decryption.SetKey(material.data(), material.size());
    } catch (const CryptoPP::Exception& e) {
        return Error{std::string("Blowfish key rejected: ") + e.what()};
    }
    return BlowfishCipher(std::move(impl));
}

// The move operations and destructor are defined here because unique_ptr needs the complete Impl
// to delete it. A moved-from cipher holds no Impl and must not process data.
BlowfishCipher::BlowfishCipher(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BlowfishCipher::BlowfishCipher(BlowfishCipher&&) noexcept = default;
BlowfishCipher& BlowfishCipher::operator=(BlowfishCipher&&) noexcept = default;
BlowfishCipher::~BlowfishCipher() = default;

Status BlowfishCipher::EncryptEcb(std::span<std::uint8_t> data) const {
    if (Status s = CheckWholeBlocks(data.size()); !s) {
        return s;
    }
    if (!data.empty()) {
        // Without a second buffer to xor in, the blocks are processed independently, which is ECB.
        // Input and output are the same memory.
        impl_->encryption.AdvancedProcessBlocks(data.data(), nullptr, data.data(), data.size(), 0);
    }
    return Status::Ok();
}

Status BlowfishCipher::DecryptEcb(std::span<std::uint8_t> data) const {
    if (Status s = CheckWholeBlocks(data.size()); !s) {
        return s;
    }
    if (!data.empty()) {
        impl_->decryption.AdvancedProcessBlocks(data.data(), nullptr, data.data(), data.size(), 0);
    }
    return Status::Ok();
}

Status BlowfishCipher::EncryptCbc(std::span<std::uint8_t> data,
                                  std::span<std::uint8_t, kBlockSize> iv) const {
    if (Status s = CheckWholeBlocks(data.size()); !s) {
        return s;
    }
    // Points at whatever the next block is xored with: iv for the first block, then the cipher
    // block just written. No copy is needed, because finished blocks don't change again.
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        std::uint8_t* block = data.data() + offset;
        CryptoPP::xorbuf(block, previous, kBlockSize);
        impl_->encryption.ProcessBlock(block);
        previous = block;
    }
    if (!data.empty()) {
        // Encrypting 16 bytes and then 8 with the same iv buffer gives the same result as 24 at
        // once. With no data iv stays as it was.
        std::copy_n(previous, kBlockSize, iv.data());
    }
    return Status::Ok();
}

Status BlowfishCipher::DecryptCbc(std::span<std::uint8_t> data,
                                  std::span<std::uint8_t, kBlockSize> iv) const {
    if (Status s = CheckWholeBlocks(data.size()); !s) {
        return s;
    }
    std::uint8_t chain[kBlockSize];
    std::uint8_t saved[kBlockSize];
    std::copy_n(iv.data(), kBlockSize, chain);
    for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        std::uint8_t* block = data.data() + offset;
        // Decrypting in place overwrites the cipher block, yet the next block needs it for its
        // xor, so it is saved first.
        std::copy_n(block, kBlockSize, saved);
        // Decrypts block and xors the previous cipher block into it.
        impl_->decryption.ProcessAndXorBlock(block, chain, block);
        std::copy_n(saved, kBlockSize, chain);
    }
    // Leaves the last cipher block for a following call; with no data chain still holds the
    // original iv.
    std::copy_n(chain, kBlockSize, iv.data());
    return Status::Ok();
}

}  // namespace engine
