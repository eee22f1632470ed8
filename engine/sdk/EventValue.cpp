/*
 * Turns an analytics value into text. ToText picks the form by the stored type and hands doubles
 * to FormatDouble, which settles NaN, infinities and zero first, then takes digits and exponent
 * from std::to_chars and places the decimal point itself.
 */
#include "engine/sdk/EventValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string EventValue::ToText() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Text:
            return AsText();
        case Type::Int:
            return std::to_string(AsInt());
        case Type::Double:
            return FormatDouble(AsDouble());
        case Type::Bool:
            return AsBool() ? "True" : "False";
    }
    return {};
}

std::string EventValue::FormatDouble(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0)
        return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits and exponent, from the scientific form.
    char sci[32];
    // The longest result, such as -1.7976931348623157e+308, has 24 characters, so the buffer
    // suffices and the error code needs no check.
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    std::string_view s(sci, size_t(res.ptr - sci));
    const bool negative = s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    std::string_view exp = s.substr(e + 1);
    // std::from_chars accepts a minus sign but not a plus.
    if (exp.front() == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += buf;
    } else if (exponent < 0) {
        out += "0.";
        // 0.05 has digits 5 and exponent -2, so one zero goes between the point and the digits.
        out.append(size_t(-exponent - 1), '0');
        out += digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        out += digits;
        // 1500 has digits 15 and exponent 3: four integer places, so two zeros are added.
        out.append(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        // 12.5 has digits 125 and exponent 1, so two digits go before the point.
        out.append(digits, 0, size_t(exponent) + 1);
        out += '.';
        out.append(digits, size_t(exponent) + 1);
    }
    return out;
}

}  // namespace engine
