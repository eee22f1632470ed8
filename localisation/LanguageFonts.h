#pragma once

#include <string_view>

namespace engine::text {
class FontLibrary;
}

// The three font families a LanguageText chooses from, as fallback chains of
// the text engine: "English" (the display face, then Noto with the Arabic,
// Devanagari and Thai faces), "Chinese" (Noto CJK, its regional face picked by
// the text's language tag) and "Korean" (Noto CJK's Korean face).
class LanguageFonts {
public:
    static constexpr std::string_view kEnglish = "English";
    static constexpr std::string_view kChinese = "Chinese";
    static constexpr std::string_view kKorean = "Korean";

    // Defines each family whose first face file the library can find; a
    // family already defined is left as it is. Returns whether all three are
    // defined afterwards.
    static bool EnsureIn(engine::text::FontLibrary& fonts);
};
