#include "engine/core/QuotedValue.h"

#include <cstdio>

namespace engine {

namespace {

// The shown part of `value`, escaped.
std::string Shown(std::string_view value) {
    std::string_view shown = value.substr(0, kQuotedBytes);
    if (value.size() > kQuotedBytes) {
        // Back off to the start of a UTF-8 sequence cut in two.
        size_t end = shown.size();
        while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            --end;
        shown = shown.substr(0, end);
    }
    std::string out;
    out.reserve(shown.size() + 32);
    for (const char ch : shown) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string LengthNote(std::string_view value) {
    if (value.size() <= kQuotedBytes)
        return "";
    return "... (cut from " + std::to_string(value.size()) + " bytes)";
}

}  // namespace

std::string CutValue(std::string_view value) {
    return Shown(value) + LengthNote(value);
}

std::string QuoteValue(std::string_view value) {
    return '"' + Shown(value) + '"' + LengthNote(value);
}

}  // namespace engine
