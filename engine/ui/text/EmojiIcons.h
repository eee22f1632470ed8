#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/Image.h"
#include "engine/ui/text/TextShaper.h"

namespace engine::text {

// Emoji as pictures for UI icons (U+1FA99 coin, U+1F4A3 bomb, U+1F528 hammer).
class EmojiIcons {
public:
    static constexpr int kMaxSize = 1024;

    // Uses the first colour face of `family`'s chain.
    EmojiIcons(FontLibrary& fonts, TextShaper& shaper, std::string family = "body")
        : fonts_(fonts), shaper_(shaper), family_(std::move(family)) {}

    // Draws an emoji sequence (UTF-8; ZWJ sequences, flags and skin tones
    // included) centred in a size x size RGBA image, area-filtered from the
    // font's bitmaps. Fails when size is outside 1..kMaxSize, no colour font is
    // loaded, or the font has no emoji for the sequence.
    Result<Image> Render(std::string_view sequence, int size);
    Result<Image> Render(std::u32string_view codePoints, int size);

private:
    FontLibrary& fonts_;
    TextShaper& shaper_;
    std::string family_;
};

}  // namespace engine::text
