#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// A straight-alpha 8-bit colour.
struct Rgba8 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const Rgba8&) const = default;
};

// Style of a stretch of plain text. `size` 0 means the text's base size.
struct RichSpan {
    uint32_t begin = 0;  // byte range in the plain text
    uint32_t end = 0;
    Rgba8 color;
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
};

// Plain text (valid UTF-8) and its styled spans, which cover it end to end in order.
struct RichTextResult {
    std::string plain;
    std::vector<RichSpan> spans;
};

// Reads the colour and style tags game texts carry: <color=#rrggbb>,
// <color=#rrggbbaa>, </color>, <b>, </b>, <i>, </i>, <size=N>, </size>.
// A tag that does not parse, an unknown tag and a closing tag with nothing
// open stay in the text as written. Malformed UTF-8 becomes U+FFFD.
class RichText {
public:
    // `base` gives the colour, bold and italic of untagged text.
    static RichTextResult Parse(std::string_view markup, const RichSpan& base);
    // The same text as one span, tags left as they are.
    static RichTextResult Plain(std::string_view text, const RichSpan& base);
    // Parses "#rrggbb" or "#rrggbbaa"; false for anything else.
    static bool ParseHexColor(std::string_view text, Rgba8& out);
};

}  // namespace engine::text
