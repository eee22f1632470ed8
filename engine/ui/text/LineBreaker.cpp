#include "engine/ui/text/LineBreaker.h"

#include <map>
#include <memory>
#include <string>

#include <unicode/ubrk.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>

#include "engine/ui/text/UnicodeInfo.h"

namespace engine::text {
namespace {

struct IteratorClose {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
using IteratorPtr = std::unique_ptr<UBreakIterator, IteratorClose>;

// One iterator per language and thread: opening one costs far more than
// setting its text, and an iterator must not be shared between threads.
UBreakIterator* IteratorFor(std::string_view language) {
    thread_local std::map<std::string, IteratorPtr, std::less<>> iterators;
    auto it = iterators.find(language);
    if (it != iterators.end()) {
        return it->second.get();
    }
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    if (!language.empty()) {
        const std::string tag(language);
        uloc_forLanguageTag(tag.c_str(), locale, sizeof locale, nullptr, &status);
        if (U_FAILURE(status)) {
            locale[0] = '\0';
        }
    }
    status = U_ZERO_ERROR;
    // Japanese keeps small kana and the prolonged sound mark off a line's start.
    if (std::string_view(locale).starts_with("ja")) {
        uloc_setKeywordValue("lb", "strict", locale, sizeof locale, &status);
        status = U_ZERO_ERROR;
    }
    IteratorPtr opened(ubrk_open(UBRK_LINE, locale, nullptr, 0, &status));
    if (U_FAILURE(status)) {
        opened.reset();
    }
    UBreakIterator* raw = opened.get();
    iterators.emplace(std::string(language), std::move(opened));
    return raw;
}

// French and German set "%" apart with a space, and French its guillemets;
// the rules allow a break at those spaces, which would strand the sign.
bool KeepsToPrevious(char32_t c, bool french) {
    return c == '%' || c == 0x2030 || c == 0x2031 || (french && (c == 0x00BB || c == 0x203A));
}
bool KeepsToNext(char32_t c, bool french) {
    return french && (c == 0x00AB || c == 0x2039);
}

void BreakAfterSpaces(std::span<const CodePoint> text, std::vector<uint8_t>& out) {
    for (size_t i = 1; i < text.size(); ++i) {
        out[i] = UnicodeInfo::IsBreakingSpace(text[i - 1].value) &&
                 !UnicodeInfo::IsBreakingSpace(text[i].value);
    }
}

}  // namespace

std::vector<uint8_t> LineBreaker::Opportunities(std::span<const CodePoint> text,
                                                std::string_view language) {
    std::vector<uint8_t> out(text.size(), 0);
    if (text.empty()) {
        return out;
    }
    std::u16string units;
    std::vector<uint32_t> unitToCp;
    units.reserve(text.size());
    unitToCp.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].value;
        if (c > 0xFFFF) {
            units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            unitToCp.push_back(static_cast<uint32_t>(i));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        unitToCp.push_back(static_cast<uint32_t>(i));
    }
    UBreakIterator* it = IteratorFor(language);
    UErrorCode status = U_ZERO_ERROR;
    if (it) {
        ubrk_setText(it, reinterpret_cast<const UChar*>(units.data()),
                     static_cast<int32_t>(units.size()), &status);
    }
    if (!it || U_FAILURE(status)) {
        BreakAfterSpaces(text, out);
        return out;
    }
    for (int32_t b = ubrk_following(it, 0); b != UBRK_DONE; b = ubrk_next(it)) {
        if (b > 0 && static_cast<size_t>(b) < units.size()) {
            out[unitToCp[static_cast<size_t>(b)]] = 1;
        }
    }
    const bool french = language == "fr" || language.starts_with("fr-");
    for (size_t i = 1; i < text.size(); ++i) {
        if (!out[i] || !UnicodeInfo::IsBreakingSpace(text[i - 1].value)) {
            continue;
        }
        size_t before = i - 1;
        while (before > 0 && UnicodeInfo::IsBreakingSpace(text[before].value)) {
            --before;
        }
        if (KeepsToPrevious(text[i].value, french) || KeepsToNext(text[before].value, french)) {
            out[i] = 0;
        }
    }
    // Leave the text out of the cached iterator, so it never points at freed memory.
    ubrk_setText(it, nullptr, 0, &status);
    return out;
}

}  // namespace engine::text
