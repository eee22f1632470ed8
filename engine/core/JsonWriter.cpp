#include "engine/core/JsonWriter.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// 0: copy as is; 1: needs an escape; 2: start of a multi-byte sequence or a
// stray byte, checked as UTF-8.
constexpr std::array<uint8_t, 256> MakeClassTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = 1;
    t['"'] = 1;
    t['\\'] = 1;
    for (int c = 0x80; c < 0x100; ++c)
        t[c] = 2;
    return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClassTable();

// Whether any byte of the word needs a look: below 0x20, '"', '\\' or 0x80 and
// up. Exact: the borrow tricks give no false answer for "any byte".
inline bool NeedsLook(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t control = (w - kOnes * 0x20) & ~w;
    const uint64_t q = w ^ (kOnes * '"');
    const uint64_t b = w ^ (kOnes * '\\');
    const uint64_t quote = (q - kOnes) & ~q;
    const uint64_t slash = (b - kOnes) & ~b;
    return ((control | quote | slash | w) & kHigh) != 0;
}

// Length of the valid UTF-8 sequence at p (at most n bytes available), or 0.
size_t Utf8Length(const unsigned char* p, size_t n) {
    const unsigned char c = p[0];
    auto cont = [&](size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        if (c == 0xED && p[1] > 0x9F)
            return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0;  // overlong
        if (c == 0xF4 && p[1] > 0x8F)
            return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// Integral values below the point where .NET switches to exponent form are
// written as digits; everything else in to_chars' shortest form.
template <typename T>
char* WriteNumber(char* p, T value, T integralLimit) {
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "\"NaN\""
                           : value < 0       ? "\"-Infinity\""
                                             : "\"Infinity\"";
        const size_t len = std::strlen(text);
        std::memcpy(p, text, len);
        return p + len;
    }
    char* end;
    if (value > -integralLimit && value < integralLimit && value == T(int64_t(value))) {
        if (value == 0 && std::signbit(value))
            *p++ = '-';
        end = std::to_chars(p, p + 24, int64_t(value)).ptr;
    } else {
        end = std::to_chars(p, p + 32, value).ptr;
        for (const char* q = p; q < end; ++q) {
            if (*q == '.' || *q == 'e')
                return end;
        }
    }
    end[0] = '.';
    end[1] = '0';
    return end + 2;
}

}  // namespace

void JsonWriter::Grow(size_t bytes) {
    const size_t need = length_ + bytes;
    size_t target = buffer_.capacity();
    if (target < buffer_.size() * 2)
        target = buffer_.size() * 2;
    if (target < need)
        target = need;
    if (target < 256)
        target = 256;
    buffer_.resize(target);
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    char* p = Room(name.size() * 6 + 4);
    if (needComma_)
        *p++ = ',';
    p = AppendEscaped(p, name);
    *p++ = ':';
    Commit(p);
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    char* p = BeginValue(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
    return *this;
}

JsonWriter& JsonWriter::Uint(uint64_t value) {
    char* p = BeginValue(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
    return *this;
}

JsonWriter& JsonWriter::Float(float value) {
    char* p = BeginValue(40);
    // Pieces at rest keep their exact floats from one save to the next, so
    // most values were formatted moments ago. Two ways per set, newest first.
    if (memo_.empty())
        memo_.resize(size_t(2) << kMemoBits);
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    MemoEntry* set = &memo_[((bits * 0x9E3779B1u) >> (32 - kMemoBits)) * 2];
    for (int way = 0; way < 2; ++way) {
        if (set[way].length != 0 && set[way].bits == bits) {
            std::memcpy(p, set[way].text, sizeof set[way].text);
            Commit(p + set[way].length);
            return *this;
        }
    }
    char* end = WriteNumber(p, value, 1e7f);
    const size_t length = size_t(end - p);
    if (length <= sizeof set[0].text) {
        set[1] = set[0];
        set[0].bits = bits;
        set[0].length = uint8_t(length);
        std::memcpy(set[0].text, p, length);
    }
    Commit(end);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    Commit(WriteNumber(BeginValue(40), value, 1e15));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    char* p = BeginValue(5);
    if (value) {
        std::memcpy(p, "true", 4);
        Commit(p + 4);
    } else {
        std::memcpy(p, "false", 5);
        Commit(p + 5);
    }
    return *this;
}

JsonWriter& JsonWriter::Null() {
    char* p = BeginValue(4);
    std::memcpy(p, "null", 4);
    Commit(p + 4);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    Commit(AppendEscaped(BeginValue(value.size() * 6 + 2), value));
    return *this;
}

// Precondition: `out` has room for 6 bytes per input byte plus the quotes.
char* JsonWriter::AppendEscaped(char* out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    *out++ = '"';
    while (i < n) {
        if (n - i >= 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (!NeedsLook(w)) {
                std::memcpy(out, &w, 8);
                out += 8;
                i += 8;
                continue;
            }
        } else if (n >= 8) {
            // The last word overlaps bytes already copied; if it is clean the
            // tail is done in one store.
            uint64_t w;
            std::memcpy(&w, p + n - 8, 8);
            if (!NeedsLook(w)) {
                std::memcpy(out - (8 - (n - i)), &w, 8);
                out += n - i;
                break;
            }
        }
        const unsigned char c = p[i];
        const uint8_t cls = kClass[c];
        if (cls == 0) {
            *out++ = char(c);
            ++i;
            continue;
        }
        if (cls == 2) {
            const size_t len = Utf8Length(p + i, n - i);
            if (len == 0) {
                std::memcpy(out, "\xEF\xBF\xBD", 3);
                out += 3;
                ++i;
                continue;
            }
            for (size_t k = 0; k < len; ++k)
                *out++ = char(p[i + k]);
            i += len;
            continue;
        }
        *out++ = '\\';
        switch (c) {
            case '"':
                *out++ = '"';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            default:
                out[0] = 'u';
                out[1] = '0';
                out[2] = '0';
                out[3] = kHex[c >> 4];
                out[4] = kHex[c & 15];
                out += 5;
        }
        ++i;
    }
    *out++ = '"';
    return out;
}

}  // namespace engine
