// Both builds compile this file: natively with the compiler's own standard
// library, in the browser with web/compat first on the include path.
#include "web/check/Probe.h"

#include <bit>
#include <charconv>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineRunner.h"
#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/Utf8.h"
#include "localisation/LanguageConfig.h"
#include "localisation/LanguageTableCheck.h"
#include "localisation/LanguageType.h"

namespace webcheck {
namespace {

uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
    return buf;
}

// FNV-1a, for blocks of results too long to compare line by line.
struct Digest {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(std::string_view s) {
        for (unsigned char c : s)
            h = (h ^ c) * 0x100000001b3ull;
        h = (h ^ 0xff) * 0x100000001b3ull;
    }
};

template <typename T>
using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

template <typename T>
std::string Written(T v, int format) {
    char buf[400];
    std::to_chars_result r = format == 0 ? std::to_chars(buf, buf + sizeof buf, v)
                                         : std::to_chars(buf, buf + sizeof buf, v,
                                                         format == 1 ? std::chars_format::scientific
                                                                     : std::chars_format::fixed);
    if (r.ec != std::errc())
        return "<error>";
    return std::string(buf, r.ptr);
}

// The error's name: the two C libraries number errno differently.
const char* ErrcName(std::errc ec) {
    if (ec == std::errc())
        return "ok";
    if (ec == std::errc::invalid_argument)
        return "invalid";
    if (ec == std::errc::result_out_of_range)
        return "out-of-range";
    return "other";
}

template <typename T>
std::string Read(std::string_view text, std::chars_format format) {
    T v = T(-7.25);  // stays when nothing is read
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, format);
    return "used " + std::to_string(ptr - text.data()) + " " + ErrcName(ec) + " bits " +
           Hex(std::bit_cast<Bits<T>>(v));
}

template <typename T>
void FloatLines(std::string& out, const char* type) {
    using L = std::numeric_limits<T>;
    const T edges[] = {T(0),           -T(0),
                       L::infinity(),  -L::infinity(),
                       L::quiet_NaN(), -L::quiet_NaN(),
                       L::min(),       L::max(),
                       L::lowest(),    L::denorm_min(),
                       L::epsilon(),   T(0.1),
                       T(1) / 3,       T(100),
                       T(1e15),        T(1e16),
                       T(123456),      T(1e-5),
                       T(16777216),    T(9.5),
                       T(2.5e-7),      T(0.30000001),
                       T(1e21),        T(1e22),
                       T(5e-324),      T(2.2250738585072014e-308),
                       T(1e300),       T(1234.5678f),
                       T(-0.000123)};
    for (T v : edges)
        out += std::string(type) + " " + Hex(std::bit_cast<Bits<T>>(v)) + " " + Written(v, 0) +
               " " + Written(v, 1) + " " + Written(v, 2) + "\n";
    // Random bit patterns, every exponent as likely: a digest per block.
    uint64_t seed = sizeof(T);
    for (int block = 0; block < 20; ++block) {
        Digest d;
        for (int i = 0; i < 1000; ++i) {
            const auto bits = static_cast<Bits<T>>(SplitMix(seed));
            const T v = std::bit_cast<T>(bits);
            if (v != v)
                continue;  // NaN's text carries no payload either way
            for (int f = 0; f < 3; ++f) {
                const std::string s = Written(v, f);
                d.Add(s);
                if (f == 0)
                    d.Add(Read<T>(s, std::chars_format::general));
            }
        }
        out += std::string(type) + " block " + std::to_string(block) + " " + Hex(d.h) + "\n";
    }
    const char* inputs[] = {"1",
                            "-1.5",
                            "1e400",
                            "-1e400",
                            "1e-400",
                            "4.9e-324",
                            "nan",
                            "-inf",
                            "INF",
                            "infinity",
                            "0x1p3",
                            "1p3",
                            " 1",
                            "+1",
                            ".5",
                            "5.",
                            "1.5e",
                            "1.5e+",
                            "1e5x",
                            "00012",
                            "-0",
                            "1.17549435e-38",
                            "3.4028236e38",
                            "2.4703282292062328e-324",
                            "0.1000000000000000055511151231257827",
                            "123456789012345678901234567890",
                            "",
                            "-",
                            "e5",
                            "1,5"};
    const std::pair<std::chars_format, const char*> formats[] = {
        {std::chars_format::general, "general"},
        {std::chars_format::scientific, "scientific"},
        {std::chars_format::fixed, "fixed"}};
    for (const char* in : inputs)
        for (auto [format, name] : formats)
            out += std::string(type) + " read \"" + in + "\" " + name + ": " + Read<T>(in, format) +
                   "\n";
}

void BitLines(std::string& out) {
    static_assert(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u);
    const double values[] = {0.0, -0.0, 1.0, -2.5, 1e-310, 6.02214076e23};
    for (double v : values)
        out += "bit_cast " + Written(v, 0) + " " + Hex(std::bit_cast<uint64_t>(v)) + " " +
               Hex(std::bit_cast<uint32_t>(static_cast<float>(v))) + "\n";
    struct Pair {
        uint16_t a;
        uint16_t b;
    };
    const auto p = std::bit_cast<Pair>(0x12345678u);
    out += "bit_cast pair " + Hex(p.a) + " " + Hex(p.b) + "\n";
}

// A generator on the bare coroutine handle, beside the game's own routines.
struct Counter {
    struct promise_type {
        int value = 0;
        Counter get_return_object() {
            return Counter{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int v) {
            value = v;
            return {};
        }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
    ~Counter() {
        if (h)
            h.destroy();
    }
};

Counter Squares(int n) {
    for (int i = 1; i <= n; ++i)
        co_yield i* i;
}

struct Noted {
    std::string* out;
    const char* name;
    ~Noted() { *out += std::string("destroyed ") + name + "\n"; }
};

engine::Routine Steps(std::string* out, const char* name, int* flag) {
    Noted noted{out, name};
    *out += std::string(name) + " starts\n";
    co_await engine::NextFrame();
    *out += std::string(name) + " next frame\n";
    co_await engine::Wait(0.25f);
    *out += std::string(name) + " after a wait\n";
    co_await engine::WaitUntil([flag] { return *flag != 0; });
    *out += std::string(name) + " flag seen\n";
}

void RoutineLines(std::string& out) {
    Counter c = Squares(4);
    out += "generator";
    while (true) {
        c.h.resume();
        if (c.h.done())
            break;
        out += " " + std::to_string(c.h.promise().value);
    }
    const auto back = std::coroutine_handle<Counter::promise_type>::from_address(c.h.address());
    out += std::string(" done ") + (back.done() ? "yes" : "no") + "\n";
    std::coroutine_handle<> noop = std::noop_coroutine();
    noop.resume();
    out += std::string("noop ") + (noop.done() ? "done" : "not done") + "\n";

    engine::RoutineRunner runner;
    int flag = 0;
    const auto a = runner.Start(Steps(&out, "a", &flag));
    const auto b = runner.Start(Steps(&out, "b", &flag));
    for (int frame = 1; frame <= 8; ++frame) {
        out += "frame " + std::to_string(frame) + "\n";
        if (frame == 3)
            runner.Stop(b);
        if (frame == 6)
            flag = 1;
        runner.Update(frame * 0.1, frame * 0.1, frame);
    }
    out += std::string("running ") + (runner.IsRunning(a) ? "a" : "-") +
           (runner.IsRunning(b) ? "b" : "-") + "\n";
}

}  // namespace

std::string CompatProbe() {
    std::string out;
    RoutineLines(out);
    BitLines(out);
    FloatLines<float>(out, "float");
    FloatLines<double>(out, "double");
    return out;
}

std::string LineBreaks() {
    std::string out;
    bool header = true;
    for (const auto& [number, line] : LanguageTableCheck::Lines(kLanguageConfig)) {
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> cells = LanguageTableCheck::SplitCells(line);
        for (size_t column = 1; column < cells.size(); ++column) {
            if (cells[column].empty())
                continue;
            const auto language = static_cast<LanguageType>(column);
            const auto cps = engine::text::Utf8::Decode(cells[column]);
            const auto breaks =
                engine::text::LineBreaker::Opportunities(cps, LanguageTypes::Tag(language));
            out += cells[0] + "\t" + std::string(LanguageTypes::Name(language)) + "\t";
            for (size_t i = 0; i < breaks.size(); ++i)
                if (breaks[i])
                    out += std::to_string(i) + " ";
            out += "\n";
        }
    }
    return out;
}

}  // namespace webcheck
