/*
 * Runs CBC over the cipher held by a BlowfishECB and keeps the chaining vector between calls, so
 * data can be fed in pieces. Encrypt and Decrypt share that one vector: each writes it out as
 * bytes, passes it to the cipher and stores it back. Before turning from one direction to the
 * other, set the vector again with SetIV.
 */
#include "services/core/BlowfishCBC.h"

#include <array>
#include <string>

namespace {

std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void WriteBigEndian(std::uint32_t value, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

engine::Result<BlowfishCBC> BlowfishCBC::Create(std::span<const std::uint8_t> key) {
    auto ecb = BlowfishECB::Create(key);
    if (!ecb) {
        return ecb.error();
    }
    return BlowfishCBC(std::move(ecb).value());
}

engine::Status BlowfishCBC::SetIV(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The offset is tested first because the subtraction is unsigned: offset 10 of 8 bytes would
    // wrap to a huge count and pass.
    if (offset > bytes.size() || bytes.size() - offset < BLOCKSIZE) {
        return engine::Error{"CBC vector needs 8 bytes at offset " + std::to_string(offset) +
                             " of " + std::to_string(bytes.size())};
    }
    ivHi = ReadBigEndian(bytes.data() + offset);
    ivLo = ReadBigEndian(bytes.data() + offset + 4);
    return engine::Status::Ok();
}

void BlowfishCBC::GetIV(std::span<std::uint8_t, BLOCKSIZE> out) const {
    WriteBigEndian(ivHi, out.data());
    WriteBigEndian(ivLo, out.data() + 4);
}

std::size_t BlowfishCBC::Encrypt(std::span<std::uint8_t> data) {
    // For 20 bytes this is 20 - 20 % 8 = 16, so bytes 16 to 19 stay unchanged and belong at the
    // front of the next piece.
    const std::span<std::uint8_t> blocks = data.first(data.size() - data.size() % BLOCKSIZE);
    std::array<std::uint8_t, BLOCKSIZE> iv{};
    GetIV(iv);
    // Cannot fail: the range is whole blocks.
    (void)ecb_.Cipher().EncryptCbc(blocks, iv);
    (void)SetIV(iv, 0);
    return blocks.size();
}

std::size_t BlowfishCBC::Decrypt(std::span<std::uint8_t> data) {
    const std::span<std::uint8_t> blocks = data.first(data.size() - data.size() % BLOCKSIZE);
    std::array<std::uint8_t, BLOCKSIZE> iv{};
    GetIV(iv);
    (void)ecb_.Cipher().DecryptCbc(blocks, iv);
    (void)SetIV(iv, 0);
    return blocks.size();
}
