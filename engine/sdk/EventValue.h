#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One analytics parameter value: text, 64-bit integer, double or bool. A
// default-constructed value is null, which SDKs refuse as a parameter.
class EventValue {
public:
    enum class Type { Null, Text, Int, Double, Bool };

    EventValue() = default;
    EventValue(std::string text) : value_(std::move(text)) {}
    EventValue(std::string_view text) : value_(std::string(text)) {}
    EventValue(const char* text) : value_(std::string(text ? text : "")) {}
    EventValue(int value) : value_(int64_t(value)) {}
    EventValue(int64_t value) : value_(value) {}
    EventValue(double value) : value_(value) {}
    EventValue(bool value) : value_(value) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool IsNull() const { return type() == Type::Null; }

    // Preconditions: the value has the matching type.
    const std::string& AsText() const { return std::get<std::string>(value_); }
    int64_t AsInt() const { return std::get<int64_t>(value_); }
    double AsDouble() const { return std::get<double>(value_); }
    bool AsBool() const { return std::get<bool>(value_); }

    // The value's text form: integers in decimal, doubles as FormatDouble,
    // bools "True"/"False", text as is, null as "".
    std::string ToText() const;

    // Shortest text that reads back to the same double, in the general format
    // the attribution and analytics back ends expect: plain digits for decimal
    // exponents from -4 to 14 (0.5, 30, 0.0001), otherwise scientific with a
    // signed two-digit exponent (1E-05, 1.5E+15); "NaN", "Infinity", "-Infinity".
    static std::string FormatDouble(double value);

    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    std::variant<std::monostate, std::string, int64_t, double, bool> value_;
};

}  // namespace engine
