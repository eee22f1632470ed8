// Floating-point to_chars and from_chars on top of the C library's correctly
// rounded printf and strtod, for a standard library without them. Written to
// give the same characters as libstdc++ (the native build's library), which
// tests/web/FloatCharsTest.cpp checks value by value.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace coin_compat {

enum class Format { Shortest, Scientific, Fixed, Unsupported };

// chars_format's bits: scientific 1, fixed 2, hex 4, general 3.
constexpr Format FormatOf(int charsFormat) {
    return charsFormat == 1   ? Format::Scientific
           : charsFormat == 2 ? Format::Fixed
                              : Format::Unsupported;
}

struct ToCharsResult {
    char* ptr;
    bool ok;
};

namespace detail {

// The fewest significant digits that read back as the same value, and the
// power of ten of the first: value ~ 0.d1d2d3... * 10^(exponent + 1).
struct Digits {
    char d[24];
    int count;
    int exponent;
};

template <typename T>
bool ReadsBack(const char* text, T value) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

// Splits printf's "%.Ne" output ("d.ddde+XX") into digits and exponent.
inline void Split(const char* text, Digits& out) {
    out.count = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            out.d[out.count++] = *p;
    }
    out.exponent = std::atoi(p + 1);
}

inline void Join(const Digits& in, char* text) {
    char* p = text;
    *p++ = in.d[0];
    if (in.count > 1) {
        *p++ = '.';
        std::memcpy(p, in.d + 1, size_t(in.count - 1));
        p += in.count - 1;
    }
    std::snprintf(p, 8, "e%d", in.exponent);
}

// The candidate one unit up or down in its last digit.
inline Digits Step(Digits in, int direction) {
    int i = in.count - 1;
    if (direction > 0) {
        while (i >= 0 && in.d[i] == '9')
            in.d[i--] = '0';
        if (i < 0) {
            in.d[0] = '1';
            ++in.exponent;
        } else {
            ++in.d[i];
        }
    } else {
        while (i >= 0 && in.d[i] == '0')
            in.d[i--] = '9';
        if (i >= 0)
            --in.d[i];
        if (in.d[0] == '0') {
            // 1000 - 1 = 0999: one digit fewer, a power of ten lower.
            std::memmove(in.d, in.d + 1, size_t(in.count - 1));
            in.d[in.count - 1] = '9';
            --in.exponent;
        }
    }
    return in;
}

template <typename T>
Digits Shortest(T value) {
    constexpr int kMax = std::is_same_v<T, float> ? 9 : 17;
    Digits best{};
    char text[48];
    for (int precision = 1; precision <= kMax; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, double(value));
        Split(text, best);
        if (ReadsBack(text, value))
            return best;
        // The nearest candidate may fall just outside the values that read
        // back where the gap below a power of two is half the gap above.
        for (int direction : {-1, 1}) {
            Digits other = Step(best, direction);
            Join(other, text);
            if (ReadsBack(text, value))
                return other;
        }
    }
    return best;
}

inline char* Put(char* p, char* last, const char* text, size_t n, bool& ok) {
    if (!ok || size_t(last - p) < n) {
        ok = false;
        return last;
    }
    std::memcpy(p, text, n);
    return p + n;
}

inline size_t ScientificText(const Digits& g, char* out) {
    size_t n = 0;
    out[n++] = g.d[0];
    if (g.count > 1) {
        out[n++] = '.';
        std::memcpy(out + n, g.d + 1, size_t(g.count - 1));
        n += size_t(g.count - 1);
    }
    n += size_t(
        std::snprintf(out + n, 8, "e%c%02d", g.exponent < 0 ? '-' : '+', std::abs(g.exponent)));
    return n;
}

template <typename T>
size_t FixedText(const Digits& g, T magnitude, char* out, size_t room) {
    if (g.exponent >= g.count - 1) {
        // An integer past its significant digits: the value's own digits,
        // as %.0f prints them.
        return size_t(std::snprintf(out, room, "%.0f", double(magnitude)));
    }
    size_t n = 0;
    if (g.exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -g.exponent - 1; ++i)
            out[n++] = '0';
        std::memcpy(out + n, g.d, size_t(g.count));
        return n + size_t(g.count);
    }
    std::memcpy(out, g.d, size_t(g.exponent + 1));
    n = size_t(g.exponent + 1);
    out[n++] = '.';
    std::memcpy(out + n, g.d + g.exponent + 1, size_t(g.count - g.exponent - 1));
    return n + size_t(g.count - g.exponent - 1);
}

}  // namespace detail

template <typename T>
ToCharsResult ToChars(char* first, char* last, T value, Format format) {
    bool ok = format != Format::Unsupported;
    char* p = first;
    if (std::signbit(value))
        p = detail::Put(p, last, "-", 1, ok);
    if (std::isnan(value)) {
        p = detail::Put(p, last, "nan", 3, ok);
        return {ok ? p : last, ok};
    }
    if (std::isinf(value)) {
        p = detail::Put(p, last, "inf", 3, ok);
        return {ok ? p : last, ok};
    }
    const T magnitude = std::fabs(value);
    if (magnitude == 0) {
        if (format == Format::Scientific)
            p = detail::Put(p, last, "0e+00", 5, ok);
        else
            p = detail::Put(p, last, "0", 1, ok);
        return {ok ? p : last, ok};
    }
    const detail::Digits g = detail::Shortest(magnitude);
    char sci[40];
    char fixed[400];
    size_t sciLength = 0;
    size_t fixedLength = 0;
    if (format != Format::Fixed)
        sciLength = detail::ScientificText(g, sci);
    if (format != Format::Scientific)
        fixedLength = detail::FixedText(g, magnitude, fixed, sizeof fixed);
    // The shorter of the two, fixed on a tie.
    if (format == Format::Fixed || (format == Format::Shortest && fixedLength <= sciLength))
        p = detail::Put(p, last, fixed, fixedLength, ok);
    else
        p = detail::Put(p, last, sci, sciLength, ok);
    return {ok ? p : last, ok};
}

struct FromCharsResult {
    const char* ptr;
    int status;  // 0 read, 1 no number, 2 out of range
};

namespace detail {

inline bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || (*p | 0x20) != *word)
            return false;
    }
    return true;
}

}  // namespace detail

// chars_format::general (3), scientific (1) and fixed (2); hex is not read.
template <typename T>
FromCharsResult FromChars(const char* first, const char* last, T& value, int charsFormat) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    if (charsFormat == 4 || charsFormat == 0)
        return {first, 1};
    if (detail::StartsWithNoCase(p, last, "inf")) {
        p += detail::StartsWithNoCase(p, last, "infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, 0};
    }
    if (detail::StartsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && ((*q >= '0' && *q <= '9') ||
                                 ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        value = negative ? -T(NAN) : T(NAN);
        return {p, 0};
    }
    bool anyDigit = false;
    bool nonZero = false;
    while (p != last && *p >= '0' && *p <= '9') {
        anyDigit = true;
        nonZero |= *p != '0';
        ++p;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') {
            anyDigit = true;
            nonZero |= *p != '0';
            ++p;
        }
    }
    if (!anyDigit)
        return {first, 1};
    if (charsFormat != 2 && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9')
                ++q;
            p = q;
        } else if (charsFormat == 1) {
            return {first, 1};
        }
    } else if (charsFormat == 1) {
        return {first, 1};
    }
    const std::string text(first, p);
    T read;
    if constexpr (std::is_same_v<T, float>)
        read = std::strtof(text.c_str(), nullptr);
    else
        read = std::strtod(text.c_str(), nullptr);
    // Too large, or too small to be anything but zero: out of range, and the
    // value is left as it was.
    if (std::isinf(read) || (read == 0 && nonZero))
        return {p, 2};
    value = read;
    return {p, 0};
}

}  // namespace coin_compat
