#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/text/Utf8.h"

namespace engine::text {

// Where a line may wrap. Lines break after spaces; between CJK ideographs,
// kana, Hangul syllables and emoji; and after a hyphen inside a word. No line
// starts with closing punctuation or ends with opening punctuation. Scripts
// written without spaces between words (Thai) break only at spaces here;
// a word longer than the line is cut at a cluster boundary by the layout.
class LineBreaker {
public:
    // One flag per code point: true when a line may start at that code point.
    // The first code point never gets true.
    static std::vector<uint8_t> Opportunities(std::span<const CodePoint> text);

    // Ideographic characters that allow a break on either side.
    static bool IsIdeographic(char32_t c);
};

}  // namespace engine::text
