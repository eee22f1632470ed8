#pragma once

#include <string>

#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextShaper.h"

namespace engine::text {

enum class HorizontalAlign : uint8_t { Left, Center, Right, Start };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// How a text is to be laid out. Sizes are in pixels.
struct TextParams {
    std::string family = "body";
    float size = 32.0f;
    bool bold = false;
    bool italic = false;
    Rgba8 color;
    // Wrap lines longer than this; 0 never wraps (explicit "\n" still breaks).
    float maxWidth = 0.0f;
    // False: maxWidth only bounds best fit, and lines break at "\n" alone.
    bool wrap = true;
    // Height of the box for vertical alignment and best fit; 0 is the text's height.
    float boxHeight = 0.0f;
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    // Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    // BCP 47 tag of the text's language ("ar", "zh-Hant", "ja"); picks regional
    // glyph forms and language-specific shaping.
    std::string language;
    TextDirection direction = TextDirection::Auto;
    // Read <color>, <b>, <i>, <size> tags.
    bool richText = true;
    // Shrink the size until the text fits maxWidth x boxHeight: the largest
    // whole-pixel size, not below minSize (the smallest readable size), at
    // which the text fits with its lines wrapped at break opportunities only.
    // Cutting a word wider than the line is the last resort, taken at
    // minSize; a text that does not fit there stays at minSize, `fits` false.
    bool bestFit = false;
    float minSize = 8.0f;

    bool operator==(const TextParams&) const = default;
};

}  // namespace engine::text
