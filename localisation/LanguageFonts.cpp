/*
 * Builds the fallback chains behind the three families and registers them with the font library.
 * Each chain is a leading face plus one shared tail, so scripts the leader lacks come from the
 * same Noto faces in each family. EnsureIn can be called by every text, because families already
 * defined are passed over.
 */
#include "localisation/LanguageFonts.h"

#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"

namespace {

using engine::text::FontSource;

FontSource Face(const std::string& regular, const std::string& bold, std::string faceName = {}) {
    FontSource s;
    s.regular = regular;
    s.bold = bold;
    s.faceName = std::move(faceName);
    return s;
}

std::vector<FontSource> NotoTail() {
    FontSource latin = Face("NotoSans-Regular.ttf", "NotoSans-Bold.ttf");
    latin.italic = "NotoSans-Italic.ttf";
    latin.boldItalic = "NotoSans-BoldItalic.ttf";
    FontSource emoji;
    emoji.regular = "NotoColorEmoji.ttf";
    return {latin,
            Face("NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"),
            Face("NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"),
            Face("NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"),
            emoji,
            Face("NotoSansSymbols2-Regular.ttf", "")};
}

// The collection file holds several regional faces: `faceName` selects the default one, and
// languageFaces names the one for a given language tag.
FontSource Cjk(const std::string& faceName) {
    FontSource cjk = Face("NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", faceName);
    cjk.languageFaces = {{"zh-hans", "Noto Sans CJK SC"},
                         {"zh-hant", "Noto Sans CJK TC"},
                         {"ja", "Noto Sans CJK JP"},
                         {"ko", "Noto Sans CJK KR"}};
    return cjk;
}

// Looks only for the first regular face; the rest of the chain goes in unchecked, and `chain` must
// not be empty. A failure defines nothing, so a later call can try again.
bool Define(engine::text::FontLibrary& fonts, std::string_view family,
            std::vector<FontSource> chain) {
    if (fonts.HasFamily(family))
        return true;
    if (fonts.FindFile(chain.front().regular).empty())
        return false;
    fonts.SetFamily(std::string(family), std::move(chain));
    return true;
}

}  // namespace

bool LanguageFonts::EnsureIn(engine::text::FontLibrary& fonts) {
    std::vector<FontSource> english = {Face("CherryBomb-Regular.otf", "")};
    std::vector<FontSource> tail = NotoTail();
    english.insert(english.end(), tail.begin(), tail.end());
    // Vietnamese is drawn with the CJK face's Latin, as the Chinese texts are.
    std::vector<FontSource> chinese = {Cjk("Noto Sans CJK SC")};
    chinese.insert(chinese.end(), tail.begin(), tail.end());
    std::vector<FontSource> korean = {Cjk("Noto Sans CJK KR")};
    korean.insert(korean.end(), tail.begin(), tail.end());
    // Kept in three variables because a direct `&&` chain would stop at the first missing face and
    // leave the later families undefined.
    const bool e = Define(fonts, kEnglish, std::move(english));
    const bool c = Define(fonts, kChinese, std::move(chinese));
    const bool k = Define(fonts, kKorean, std::move(korean));
    return e && c && k;
}
