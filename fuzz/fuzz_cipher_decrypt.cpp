// Cipher texts from the network and the cache: deciphering any bytes must end
// in a text or an error, and what deciphers must encipher back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/core/Blowfish.h"
#include "services/core/BlowfishSimple.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static BlowfishSimple cipher("fuzz-phrase");
    static const bool shared = Blowfish::Init("fuzz-phrase").ok();
    if (!shared)
        std::abort();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto plain = cipher.Decrypt(text);
    auto viaShared = Blowfish::Decrypt(text);
    if (plain.ok() != viaShared.ok())
        std::abort();
    if (plain.ok()) {
        if (plain.value() != viaShared.value())
            std::abort();
        auto again = cipher.Encrypt(plain.value());
        if (!again.ok() || cipher.Decrypt(again.value()).value_or("<lost>") != plain.value())
            std::abort();
    }
    return 0;
}
