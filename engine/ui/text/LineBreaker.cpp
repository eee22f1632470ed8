#include "engine/ui/text/LineBreaker.h"

#include "engine/ui/text/UnicodeInfo.h"

namespace engine::text {
namespace {

// Must not start a line (closing punctuation, small kana, iteration marks).
bool IsClosing(char32_t c) {
    switch (c) {
        case ')':
        case ']':
        case '}':
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case '%':
        case 0x00BB:
        case 0x2019:
        case 0x201D:
        case 0x2026:
        case 0x3001:
        case 0x3002:
        case 0x3005:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3017:
        case 0x3019:
        case 0x301B:
        case 0x301E:
        case 0x301F:
        case 0x303B:
        case 0x309D:
        case 0x309E:
        case 0x30A0:
        case 0x30FB:
        case 0x30FC:
        case 0x30FD:
        case 0x30FE:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF3D:
        case 0xFF5D:
        case 0xFF61:
        case 0xFF63:
        case 0xFF64:
        case 0x060C:
        case 0x061F:
        case 0x06D4:
        case 0x0964:
        case 0x0965:
            return true;
        default:
            break;
    }
    // Small hiragana and katakana.
    switch (c) {
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
        case 0x3095:
        case 0x3096:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case 0x30EE:
        case 0x30F5:
        case 0x30F6:
            return true;
        default:
            return false;
    }
}

// Must not end a line.
bool IsOpening(char32_t c) {
    switch (c) {
        case '(':
        case '[':
        case '{':
        case 0x00AB:
        case 0x2018:
        case 0x201C:
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3016:
        case 0x3018:
        case 0x301A:
        case 0x301D:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
        case 0xFF62:
            return true;
        default:
            return false;
    }
}

bool IsHyphen(char32_t c) {
    return c == '-' || c == 0x2010 || c == 0x2013;
}

bool IsGlue(char32_t c) {
    return c == 0x00A0 || c == 0x202F || c == 0x2060 || c == 0xFEFF || c == 0x200D;
}

}  // namespace

bool LineBreaker::IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3200 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1100 && c <= 0x11FF) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F680 && c <= 0x1F6FF) || (c >= 0x1F900 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

std::vector<uint8_t> LineBreaker::Opportunities(std::span<const CodePoint> text) {
    std::vector<uint8_t> out(text.size(), 0);
    // The last code point that is not a mark or joiner: marks belong to it.
    char32_t prevBase = 0;
    bool havePrev = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].value;
        const bool attaches = UnicodeInfo::IsMark(c) || UnicodeInfo::IsDefaultIgnorable(c) ||
                              UnicodeInfo::IsEmojiContinuation(c);
        if (havePrev && !attaches) {
            const char32_t p = prevBase;
            bool allowed = false;
            if (UnicodeInfo::IsBreakingSpace(p) && !UnicodeInfo::IsBreakingSpace(c)) {
                allowed = true;
            } else if (UnicodeInfo::IsBreakingSpace(c)) {
                allowed = false;
            } else if (IsHyphen(p) && UnicodeInfo::IsLetter(c)) {
                allowed = true;
            } else if (IsIdeographic(p) || IsIdeographic(c)) {
                allowed = true;
            }
            if (IsClosing(c) || IsOpening(p) || IsGlue(c) || IsGlue(p)) {
                allowed = false;
            }
            out[i] = allowed ? 1 : 0;
        }
        if (!attaches || !havePrev) {
            prevBase = c;
            havePrev = true;
        }
    }
    return out;
}

}  // namespace engine::text
