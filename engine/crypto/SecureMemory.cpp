/*
 * Overwrites the caller's bytes in place through Crypto++, skipping an empty range.
 */
#include "engine/crypto/SecureMemory.h"

#include <cryptopp/misc.h>

namespace engine {

void SecureMemory::Wipe(std::span<std::uint8_t> data) {
    if (!data.empty()) {
        CryptoPP::SecureWipeBuffer(data.data(), data.size());
    }
}

}  // namespace engine
