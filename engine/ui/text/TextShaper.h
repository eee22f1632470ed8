#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ui/text/FontLibrary.h"

namespace engine::text {

enum class TextDirection : uint8_t { Auto, LeftToRight, RightToLeft };

// A stretch of text drawn with one face; byte offsets into the shaped text.
struct FaceRun {
    uint32_t begin = 0;
    uint32_t end = 0;
    FaceId face;
};

// A glyph in visual order. Advance and offsets are in ems (multiply by the
// pixel size); y offsets point up. `cluster` is the byte offset of the first
// character the glyph belongs to.
struct ShapedGlyph {
    FaceId face;
    uint32_t glyph = 0;
    float advance = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    uint32_t cluster = 0;
};

// Shapes text with libraqm (HarfBuzz shaping, FriBidi ordering). Main thread
// only: it sets sizes on the library's shared faces.
class TextShaper {
public:
    explicit TextShaper(FontLibrary& fonts) : fonts_(fonts) {}

    // Shapes `text` (valid UTF-8) whose bytes `runs` cover in order, as one
    // paragraph of the given base direction. Text without a usable face, or
    // that the shaper rejects, comes back as one box glyph (glyph 0, no face)
    // per character, so layout goes on.
    std::vector<ShapedGlyph> Shape(std::string_view text, std::span<const FaceRun> runs,
                                   bool rightToLeft, std::string_view language);

    // The direction of the first strong letter (Arabic, Hebrew: right to left);
    // `fallback` when there is none.
    static bool DetectRightToLeft(std::string_view text, bool fallback = false);

    // How many times text went through the shaper (a measure of work done).
    uint64_t ShapeCalls() const { return shapeCalls_; }

private:
    std::vector<ShapedGlyph> Boxes(std::string_view text, bool rightToLeft) const;

    FontLibrary& fonts_;
    uint64_t shapeCalls_ = 0;
};

}  // namespace engine::text
