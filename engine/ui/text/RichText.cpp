/*
 * Splits tagged text into plain text and style spans. Parse cleans the UTF-8, then walks the
 * bytes: a tag that ApplyTag accepts ends the running span and starts a new one, and everything
 * else is copied out. Colours and sizes are stacks while bold and italic are counters, so
 * different kinds of tag needn't close in nesting order. Span offsets count bytes of the cleaned,
 * tagless text, not of the input.
 */
#include "engine/ui/text/RichText.h"

#include <charconv>
#include <cmath>

#include "engine/ui/text/Utf8.h"

namespace engine::text {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool ParseSize(std::string_view text, float& out) {
    if (text.empty() || text.size() > 8) {
        return false;
    }
    float value = 0.0f;
    // from_chars accepts "inf" and "nan" and stops at the first character it can't use, hence the
    // finite check and the test that the whole text was read: "12px" fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0.0f || value > 1000.0f) {
        return false;
    }
    out = value;
    return true;
}

struct StyleState {
    std::vector<Rgba8> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

// Applies the tag `tag` (the text between '<' and '>') to `state`; false when
// the tag is not one this reader knows or does not parse.
bool ApplyTag(std::string_view tag, StyleState& state) {
    if (tag == "b") {
        ++state.bold;
        return true;
    }
    if (tag == "i") {
        ++state.italic;
        return true;
    }
    if (tag == "/b") {
        // Only tags are counted, so a closing tag can't switch off bold that comes from the base
        // style; it stays in the text.
        if (state.bold == 0) {
            return false;
        }
        --state.bold;
        return true;
    }
    if (tag == "/i") {
        if (state.italic == 0) {
            return false;
        }
        --state.italic;
        return true;
    }
    if (tag == "/color") {
        if (state.colors.empty()) {
            return false;
        }
        state.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (state.sizes.empty()) {
            return false;
        }
        state.sizes.pop_back();
        return true;
    }
    constexpr std::string_view kColor = "color=";
    if (tag.starts_with(kColor)) {
        Rgba8 color;
        if (!RichText::ParseHexColor(tag.substr(kColor.size()), color)) {
            return false;
        }
        state.colors.push_back(color);
        return true;
    }
    constexpr std::string_view kSize = "size=";
    if (tag.starts_with(kSize)) {
        float size = 0.0f;
        if (!ParseSize(tag.substr(kSize.size()), size)) {
            return false;
        }
        state.sizes.push_back(size);
        return true;
    }
    return false;
}

RichSpan CurrentSpan(const StyleState& state, const RichSpan& base) {
    RichSpan span = base;
    if (!state.colors.empty()) {
        span.color = state.colors.back();
    }
    if (!state.sizes.empty()) {
        span.size = state.sizes.back();
    }
    span.bold = base.bold || state.bold > 0;
    span.italic = base.italic || state.italic > 0;
    return span;
}

bool SameStyle(const RichSpan& a, const RichSpan& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

}  // namespace

bool RichText::ParseHexColor(std::string_view text, Rgba8& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        return false;
    }
    // Alpha stays 255 when only six digits are given.
    uint8_t channels[4] = {0, 0, 0, 255};
    // Digit pairs start at index 1, after the '#'. In "#ff8000", i = 2 reads "80", which gives 8 *
    // 16 + 0 = 128 for green.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

RichTextResult RichText::Plain(std::string_view text, const RichSpan& base) {
    RichTextResult result;
    result.plain = Utf8::Sanitize(text);
    RichSpan span = base;
    span.begin = 0;
    span.end = static_cast<uint32_t>(result.plain.size());
    result.spans.push_back(span);
    return result;
}

RichTextResult RichText::Parse(std::string_view markup, const RichSpan& base) {
    const std::string text = Utf8::Sanitize(markup);
    RichTextResult result;
    result.plain.reserve(text.size());
    StyleState state;
    RichSpan current = CurrentSpan(state, base);
    current.begin = 0;

    const auto closeSpan = [&]() {
        current.end = static_cast<uint32_t>(result.plain.size());
        if (current.end > current.begin) {
            // Joins neighbours of equal style: "a<b></b>b" gives one span from 0 to 2, since the
            // bold stretch between is empty and was dropped.
            if (!result.spans.empty() && SameStyle(result.spans.back(), current) &&
                result.spans.back().end == current.begin) {
                result.spans.back().end = current.end;
            } else {
                result.spans.push_back(current);
            }
        }
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A second '<' before the '>' means this one opens no tag: in "a<b<i>x" the first '<'
            // is copied as text and <i> still applies.
            const size_t nextOpen = text.find('<', i + 1);
            if (close != std::string::npos && (nextOpen == std::string::npos || close < nextOpen)) {
                // Tags are tried on a copy, so a rejected one leaves the style as it was.
                StyleState next = state;
                if (ApplyTag(std::string_view(text).substr(i + 1, close - i - 1), next)) {
                    // Has to run before current is replaced, so that the text so far keeps its old
                    // style.
                    closeSpan();
                    state = std::move(next);
                    current = CurrentSpan(state, base);
                    current.begin = static_cast<uint32_t>(result.plain.size());
                    i = close + 1;
                    continue;
                }
            }
        }
        result.plain.push_back(text[i]);
        ++i;
    }
    closeSpan();
    // No text came out, as with "<b></b>". One empty span in the base style, without any tag's
    // effect, means callers find at least one span.
    if (result.spans.empty()) {
        RichSpan empty = CurrentSpan(StyleState{}, base);
        empty.begin = empty.end = 0;
        result.spans.push_back(empty);
    }
    return result;
}

}  // namespace engine::text
