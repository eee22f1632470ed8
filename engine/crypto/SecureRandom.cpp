/*
 * Fills buffers from Crypto++'s non-blocking system generator and turns its exceptions into error
 * results.
 */
#include "engine/crypto/SecureRandom.h"

#include <string>

#include <cryptopp/osrng.h>

namespace engine {

Status SecureRandom::Fill(std::span<std::uint8_t> out) {
    if (out.empty()) {
        return Status::Ok();
    }
    try {
        // Each thread builds its generator on first use, inside the try, so a failing constructor
        // is reported as well.
        thread_local CryptoPP::NonblockingRng source;
        source.GenerateBlock(out.data(), out.size());
    } catch (const CryptoPP::Exception& e) {
        return Error{std::string("secure random source failed: ") + e.what()};
    }
    return Status::Ok();
}

Result<std::vector<std::uint8_t>> SecureRandom::Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (Status s = Fill(bytes); !s) {
        return s.error();
    }
    return bytes;
}

}  // namespace engine
