#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

// The one string cipher of the run, shared by everything that reads the
// enciphered configuration files. Main thread only.
class Blowfish {
public:
    // Builds the shared cipher from the pass phrase (the setting
    // "cipher_pass_phrase"), replacing any earlier one. Fails on an empty
    // pass phrase, leaving the cipher unset.
    static engine::Status Init(std::string_view passPhrase);
    static bool IsReady();
    // Forgets the shared cipher.
    static void Reset();

    // Fail when Init has not succeeded, otherwise as BlowfishSimple.
    static engine::Result<std::string> Encrypt(std::string_view plainText);
    static engine::Result<std::string> Decrypt(std::string_view cipherText);
};
