// The browser build's floating-point to_chars/from_chars against the native
// library's, character for character.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "web/compat/coin_compat/FloatChars.h"

namespace {

template <typename T>
using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

template <typename T>
std::string Native(T v, std::chars_format* fmt) {
    char buf[512];
    auto r = fmt ? std::to_chars(buf, buf + sizeof buf, v, *fmt)
                 : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
std::string Compat(T v, coin_compat::Format f) {
    char buf[512];
    auto r = coin_compat::ToChars(buf, buf + sizeof buf, v, f);
    EXPECT_TRUE(r.ok);
    return std::string(buf, r.ptr);
}

template <typename T>
void ExpectSameText(T v) {
    std::chars_format sci = std::chars_format::scientific;
    std::chars_format fixed = std::chars_format::fixed;
    ASSERT_EQ(Compat(v, coin_compat::Format::Shortest), Native(v, nullptr))
        << std::bit_cast<Bits<T>>(v);
    ASSERT_EQ(Compat(v, coin_compat::Format::Scientific), Native(v, &sci));
    ASSERT_EQ(Compat(v, coin_compat::Format::Fixed), Native(v, &fixed));
}

template <typename T>
std::vector<T> EdgeValues() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {T(0),        -T(0),     L::infinity(), -L::infinity(),  L::quiet_NaN(),
                        L::min(),    L::max(),  L::lowest(),   L::denorm_min(), L::epsilon(),
                        T(0.1),      T(0.3),    T(1) / 3,      T(100),          T(1e15),
                        T(1e16),     T(123456), T(1e-5),       T(0.0001),       T(0.001),
                        T(16777216), T(9.5),    T(2.5e-7)};
    for (int e = -45; e <= 38; ++e)
        v.push_back(T(std::pow(10.0, e)));
    for (int e = -149; e <= 127; ++e)
        v.push_back(std::ldexp(T(1), e));
    return v;
}

TEST(FloatChars, WritesWhatTheNativeLibraryWrites) {
    for (float v : EdgeValues<float>())
        ExpectSameText(v);
    for (double v : EdgeValues<double>())
        ExpectSameText(v);
    for (double v : {1e22, 1e23, 1.2345678901234568e+20, 5e-324, 1.7976931348623157e308,
                     2.2250738585072014e-308, 9007199254740993.0, 0.1 + 0.2})
        ExpectSameText(v);
    uint64_t seed = 42;
    // Every bit pattern is as likely: all exponents, subnormals, NaNs.
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = SplitMix(seed);
        ExpectSameText(std::bit_cast<float>(uint32_t(bits)));
        ExpectSameText(std::bit_cast<double>(bits));
    }
    // Values the game writes: prices, positions, fractions.
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = SplitMix(seed);
        ExpectSameText(float(int64_t(bits % 2000001) - 1000000) / 1000.0f);
        ExpectSameText(double(bits % 100000000) / 100.0);
    }
}

TEST(FloatChars, ReportsTooSmallABuffer) {
    char buf[4];
    auto r = coin_compat::ToChars(buf, buf + sizeof buf, 12345.5, coin_compat::Format::Shortest);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
    auto unsupported = coin_compat::ToChars(buf, buf + sizeof buf, 1.0, coin_compat::FormatOf(4));
    EXPECT_FALSE(unsupported.ok);
}

template <typename T>
void ExpectSameRead(const std::string& text) {
    T native = T(42);
    T compat = T(42);
    auto n = std::from_chars(text.data(), text.data() + text.size(), native);
    auto c = coin_compat::FromChars(text.data(), text.data() + text.size(), compat, 3);
    const int nativeStatus = n.ec == std::errc() ? 0 : n.ec == std::errc::invalid_argument ? 1 : 2;
    ASSERT_EQ(c.status, nativeStatus) << text;
    ASSERT_EQ(c.ptr - text.data(), n.ptr - text.data()) << text;
    if (std::isnan(native)) {
        ASSERT_TRUE(std::isnan(compat)) << text;
        ASSERT_EQ(std::signbit(compat), std::signbit(native)) << text;
    } else {
        ASSERT_EQ(std::bit_cast<Bits<T>>(compat), std::bit_cast<Bits<T>>(native)) << text;
    }
}

TEST(FloatChars, ReadsWhatTheNativeLibraryReads) {
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "1.",
                                            ".5",
                                            "-.5",
                                            ".",
                                            "-",
                                            "",
                                            "+1",
                                            " 1",
                                            "1e",
                                            "1e+",
                                            "1e-",
                                            "1e5",
                                            "1E5",
                                            "1e+05",
                                            "2.5e-3x",
                                            "0x10",
                                            "00012",
                                            "1.2.3",
                                            "infinity",
                                            "INF",
                                            "-Infinity",
                                            "INFx",
                                            "infin",
                                            "nan",
                                            "NaN(abc_1)",
                                            "nan(",
                                            "nan()",
                                            "-nan",
                                            "1e-400",
                                            "1e400",
                                            "-1e400",
                                            "4e-320",
                                            "1e-46",
                                            "1e-45",
                                            "1e39",
                                            "3.4028235e38",
                                            "3.4028236e38",
                                            "1.7976931348623157e308",
                                            "1.7976931348623159e308",
                                            "0.000000000000000000000000000000000000000000000000001",
                                            "1e-0",
                                            "0e999",
                                            "123456789012345678901234567890",
                                            "9007199254740993",
                                            "0.30000000000000004"};
    for (const std::string& t : texts) {
        ExpectSameRead<float>(t);
        ExpectSameRead<double>(t);
    }
    // Everything written reads back to the same bits.
    uint64_t seed = 7;
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = SplitMix(seed);
        ExpectSameRead<float>(Native(std::bit_cast<float>(uint32_t(bits)), nullptr));
        ExpectSameRead<double>(Native(std::bit_cast<double>(bits), nullptr));
    }
}

}  // namespace
