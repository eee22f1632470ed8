/*
 * Classifies single code points for shaping and layout. General category and script come from
 * HarfBuzz's built-in Unicode tables, while ignorable characters, breaking spaces and emoji
 * continuations are fixed ranges that change only by editing them here. The answers are
 * independent and can overlap: U+FE0F is both a mark and ignorable.
 */
#include "engine/ui/text/UnicodeInfo.h"

#include <hb.h>

namespace engine::text {
namespace {

hb_unicode_general_category_t Category(char32_t c) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

}  // namespace

bool UnicodeInfo::IsMark(char32_t c) {
    switch (Category(c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

bool UnicodeInfo::IsLetter(char32_t c) {
    switch (Category(c)) {
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
            return true;
        default:
            return false;
    }
}

// Covers the zero-width joiner U+200D and the direction marks U+200E and U+200F, among others.
// TextShaper's boxes give these no width.
bool UnicodeInfo::IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

bool UnicodeInfo::IsBreakingSpace(char32_t c) {
    // The gap at U+2007 is deliberate in effect: it is a no-break space, like U+00A0 and U+202F,
    // which are absent as well. U+200B counts as ignorable instead.
    return c == 0x20 || c == 0x09 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200A) || c == 0x205F || c == 0x3000;
}

bool UnicodeInfo::IsCommonOrInherited(char32_t c) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    // Unknown covers code points without an assigned script, so they don't count as a script of
    // their own either.
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

bool UnicodeInfo::IsEmojiContinuation(char32_t c) {
    // A flag is a pair of regional indicators, and this is true for both halves, so it cannot tell
    // where a flag starts. U+20E3 is the keycap mark.
    return (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0x20E3;
}

StrongDirection UnicodeInfo::DirectionOf(char32_t c) {
    // Digits and punctuation stop here, even those of right-to-left scripts, so they never decide
    // a text's direction.
    if (!IsLetter(c)) {
        return StrongDirection::None;
    }
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    // Scripts for which HarfBuzz reports no single direction count as left to right.
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL
               ? StrongDirection::RightToLeft
               : StrongDirection::LeftToRight;
}

}  // namespace engine::text
