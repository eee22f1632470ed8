#pragma once

namespace engine::text {

enum class StrongDirection { None, LeftToRight, RightToLeft };

// Character properties the text code needs, answered from the Unicode data
// compiled into the shaping library.
class UnicodeInfo {
public:
    // Non-spacing, spacing or enclosing combining mark (Mn, Mc, Me).
    static bool IsMark(char32_t c);
    static bool IsLetter(char32_t c);
    // Joiners, variation selectors, tags and other characters drawn as nothing.
    static bool IsDefaultIgnorable(char32_t c);
    // Spaces a line may break after (not the no-break spaces).
    static bool IsBreakingSpace(char32_t c);
    // Characters of no script of their own (digits, punctuation, spaces, marks).
    static bool IsCommonOrInherited(char32_t c);
    // Emoji modifiers (skin tones) and regional indicators continue an emoji.
    static bool IsEmojiContinuation(char32_t c);
    // The direction of a letter, None for anything that is not a strong letter.
    static StrongDirection DirectionOf(char32_t c);
};

}  // namespace engine::text
