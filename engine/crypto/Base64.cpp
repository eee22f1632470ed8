/*
 * Converts between bytes and Base64 text through Crypto++ filters. Decode first checks the text by
 * hand and reports the position of a bad character, then lets the library convert it.
 */
#include "engine/crypto/Base64.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace engine {

namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

Status Validate(std::string_view text) {
    if (text.size() % 4 != 0) {
        return Error{"Base64 text of " + std::to_string(text.size()) +
                     " characters is not a multiple of 4"};
    }
    std::size_t padding = 0;
    // At most two "=" count as padding. In "A===" the third stays in the body and is reported as
    // misplaced at position 1.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    const std::size_t body = text.size() - padding;
    for (std::size_t i = 0; i < body; ++i) {
        if (!IsAlphabet(text[i])) {
            if (text[i] == '=') {
                return Error{"Base64 padding at position " + std::to_string(i) +
                             " is not at the end"};
            }
            return Error{"Base64 text has an invalid character at position " + std::to_string(i)};
        }
    }
    return Status::Ok();
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> data) {
    std::string out;
    // The encoder owns the sink and deletes it, while out is merely referenced. The false turns
    // line breaks off.
    CryptoPP::Base64Encoder encoder(new CryptoPP::StringSink(out), false);
    encoder.Put(data.data(), data.size());
    encoder.MessageEnd();
    return out;
}

std::string Base64::Encode(std::string_view data) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    // Needed because the Crypto++ decoder skips characters outside the alphabet instead of
    // failing. Empty text passes and decodes to no bytes.
    if (Status s = Validate(text); !s) {
        return s.error();
    }
    std::vector<std::uint8_t> out;
    // An upper bound: 8 characters give 6 bytes, less one for each "=".
    out.reserve(text.size() / 4 * 3);
    try {
        CryptoPP::Base64Decoder decoder(new CryptoPP::VectorSink(out));
        decoder.Put(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
        decoder.MessageEnd();
    } catch (const CryptoPP::Exception& e) {
        return Error{std::string("Base64 decoding failed: ") + e.what()};
    }
    return out;
}

}  // namespace engine
