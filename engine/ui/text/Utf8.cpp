/*
 * Converts between UTF-8 bytes and code points without ever failing. DecodeAt holds all the
 * validation; Decode and Sanitize walk the text by the length it reports, which is at least 1
 * before the end, so they always finish. Append is the encoding counterpart, shared by Encode and
 * Sanitize.
 */
#include "engine/ui/text/Utf8.h"

namespace engine::text {

char32_t Utf8::DecodeAt(std::string_view text, size_t offset, uint32_t& length) {
    length = 0;
    // The only case with length 0: a loop that steps by length must test the offset first.
    if (offset >= text.size()) {
        return 0;
    }
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative.
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(offset);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    size_t need = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Leads 0x80 to 0xC1 and 0xF5 to 0xFF fall through to the replacement: they are continuation
    // bytes, or could only start overlong forms or values above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (size_t i = 1; i <= need; ++i) {
        // The offending byte is not consumed, as it may start the next character: E2 82 41 gives
        // one replacement of length 2, then "A".
        if (offset + i >= text.size() || (byteAt(offset + i) & 0xC0) != 0x80) {
            // A truncated sequence is one replacement covering the bytes read so far.
            length = static_cast<uint32_t>(i);
            return kReplacement;
        }
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byteAt(offset + i) & 0x3F);
    }
    length = static_cast<uint32_t>(need + 1);
    // minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800, and becomes one
    // replacement for all three bytes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    return value;
}

std::vector<CodePoint> Utf8::Decode(std::string_view text) {
    std::vector<CodePoint> out;
    // Enough for any input, since a code point takes at least one byte.
    out.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        uint32_t length = 0;
        const char32_t value = DecodeAt(text, offset, length);
        out.push_back({value, static_cast<uint32_t>(offset), length});
        offset += length;
    }
    return out;
}

// Surrogates and values above U+10FFFF are written as U+FFFD, so the output stays valid UTF-8.
// U+20AC takes the three-byte branch and yields E2 82 AC.
void Utf8::Append(std::string& out, char32_t value) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        value = kReplacement;
    }
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

std::string Utf8::Sanitize(std::string_view text) {
    std::string out;
    // Only a starting size: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        uint32_t length = 0;
        const char32_t value = DecodeAt(text, offset, length);
        if (value == kReplacement && !(length == 3 && text.substr(offset, 3) == "\xEF\xBF\xBD")) {
            Append(out, kReplacement);
        } else {
            // Valid sequences are copied byte for byte, so well-formed text comes out unchanged.
            out.append(text.substr(offset, length));
        }
        offset += length;
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        Append(out, c);
    }
    return out;
}

}  // namespace engine::text
