#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// One decoded code point and where it sits in the UTF-8 text.
struct CodePoint {
    char32_t value = 0;
    uint32_t byte = 0;    // offset of its first byte
    uint32_t length = 0;  // bytes it occupies
};

// UTF-8 helpers that never fail: malformed input becomes U+FFFD.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Returns `text` with every malformed sequence (stray continuation byte,
    // truncated sequence, overlong form, surrogate, value above U+10FFFF)
    // replaced by one U+FFFD each.
    static std::string Sanitize(std::string_view text);

    // Decodes well-formed UTF-8. Malformed bytes decode as U+FFFD covering
    // the bytes of the bad sequence.
    static std::vector<CodePoint> Decode(std::string_view text);

    // Decodes the code point starting at `offset`; `length` receives its byte
    // count (at least 1 while offset < text.size()). Returns U+FFFD for a
    // malformed sequence and 0 at the end of the text.
    static char32_t DecodeAt(std::string_view text, size_t offset, uint32_t& length);

    static void Append(std::string& out, char32_t value);
    static std::string Encode(std::u32string_view text);
};

}  // namespace engine::text
