/*
 * Keeps one optional BlowfishSimple in a function-local static and forwards Encrypt and Decrypt to
 * it. Before a successful Init, and again after Reset, both return kNotReady.
 */
#include "services/core/Blowfish.h"

#include <optional>

#include "services/core/BlowfishSimple.h"

namespace {

std::optional<BlowfishSimple>& Shared() {
    static std::optional<BlowfishSimple> cipher;
    return cipher;
}

const engine::Error kNotReady{"the string cipher has no pass phrase (setting cipher_pass_phrase)"};

}  // namespace

engine::Status Blowfish::Init(std::string_view passPhrase) {
    // Cleared before the check, so an empty pass phrase also drops the earlier cipher instead of
    // leaving it in use.
    Shared().reset();
    if (passPhrase.empty()) {
        return engine::Error{"the cipher pass phrase is empty"};
    }
    Shared().emplace(passPhrase);
    return engine::Status::Ok();
}

bool Blowfish::IsReady() {
    return Shared().has_value();
}

void Blowfish::Reset() {
    Shared().reset();
}

engine::Result<std::string> Blowfish::Encrypt(std::string_view plainText) {
    if (!Shared()) {
        return kNotReady;
    }
    return Shared()->Encrypt(plainText);
}

engine::Result<std::string> Blowfish::Decrypt(std::string_view cipherText) {
    if (!Shared()) {
        return kNotReady;
    }
    return Shared()->Decrypt(cipherText);
}
