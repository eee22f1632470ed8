#include "framework/JsonFields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/QuotedValue.h"

namespace arcade {

const nlohmann::json* JsonFields::Member(const char* name) const {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null())
        return nullptr;
    return &*it;
}

void JsonFields::Fail(std::string why) {
    if (error_.empty())
        error_ = std::move(why);
}

engine::Result<float> JsonFields::ToFloat(const nlohmann::json& v) {
    if (v.is_number())
        return v.get<float>();
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN")
            return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (s == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    return engine::Error{"not a number"};
}

engine::Result<int> JsonFields::ToInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
        return engine::Error{"integer out of range"};
    }
    if (v.is_number_unsigned())
        return engine::Error{"integer out of range"};
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return engine::Error{"not an integer"};
}

void JsonFields::Int(const char* name, int& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    auto r = ToInt(*it);
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

void JsonFields::Float(const char* name, float& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    auto r = ToFloat(*it);
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

void JsonFields::Double(const char* name, double& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_number())
        out = it->get<double>();
    else
        Fail(std::string(name) + ": not a number");
}

void JsonFields::Bool(const char* name, bool& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        Fail(std::string(name) + ": not a boolean");
}

void JsonFields::String(const char* name, std::string& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_null())
        out.clear();
    else
        Fail(std::string(name) + ": not a string");
}

void JsonFields::Date(const char* name, engine::DateTime& out) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (!it->is_string()) {
        Fail(std::string(name) + ": not a date-time");
        return;
    }
    auto r = engine::DateTime::Parse(it->get_ref<const std::string&>());
    if (r)
        out = r.value();
    else
        Fail(std::string(name) + ": " + r.error().message);
}

namespace {

engine::Result<bool> ToBool(const nlohmann::json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    return engine::Error{"not a boolean"};
}

// An array member read element by element; null clears it, absent leaves it.
template <typename T, typename Convert>
void ReadArray(const nlohmann::json& object, const char* name, std::optional<std::vector<T>>& out,
               Convert convert, JsonFields& fields) {
    auto it = object.find(name);
    if (it == object.end())
        return;
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (!it->is_array()) {
        fields.Fail(std::string(name) + ": not an array");
        return;
    }
    std::vector<T> values;
    values.reserve(it->size());
    for (const auto& v : *it) {
        auto r = convert(v);
        if (!r) {
            fields.Fail(std::string(name) + ": " + r.error().message);
            return;
        }
        values.push_back(r.value());
    }
    out = std::move(values);
}

}  // namespace

void JsonFields::Repaired(const std::string& name, const nlohmann::json& v, const std::string& why,
                          const std::string& readAs) {
    Repaired(name + " " + Shown(v) + " (" + why + ") read as " + readAs);
}

std::string JsonFields::Shown(const nlohmann::json& v) {
    if (v.is_string())
        return engine::QuoteValue(v.get_ref<const std::string&>());
    if (v.is_array())
        return "an array";
    if (v.is_object())
        return "an object";
    return engine::CutValue(v.dump());
}

namespace {

// The whole number a lenient read takes for `v`, with why it differs from
// what was stored; empty `why` when `v` reads as it is.
struct IntRepair {
    int value;
    std::string why;
};

IntRepair NearestInt(const nlohmann::json& v, int fallback, int min, int max) {
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) {
        const double d = v.is_number_float()      ? v.get<double>()
                         : v.is_number_unsigned() ? static_cast<double>(v.get<uint64_t>())
                                                  : static_cast<double>(v.get<int64_t>());
        if (std::isnan(d))
            return {fallback, "not a number"};
        // Integers beyond 2^53 lose digits as doubles, but only beyond the
        // range, where they clamp anyway.
        const double whole = std::trunc(d);
        const double clamped =
            std::clamp(whole, static_cast<double>(min), static_cast<double>(max));
        const int value = static_cast<int>(clamped);
        if (whole != d)
            return {value, "not a whole number"};
        if (clamped != whole)
            return {value, clamped < whole ? "above " + std::to_string(max)
                                           : "below " + std::to_string(min)};
        return {value, ""};
    }
    return {fallback, "not an integer"};
}

template <typename T>
std::string Read(T v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else
        return std::to_string(v);
}

}  // namespace

void JsonFields::IntOr(const char* name, int& out, int fallback, int min, int max) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    IntRepair r = NearestInt(*it, fallback, min, max);
    out = r.value;
    if (!r.why.empty())
        Repaired(name, *it, r.why, std::to_string(r.value));
}

void JsonFields::FloatOr(const char* name, float& out, float fallback) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (auto r = ToFloat(*it)) {
        out = r.value();
        return;
    }
    out = fallback;
    Repaired(name, *it, "not a number", Shown(nlohmann::json(fallback)));
}

void JsonFields::BoolOr(const char* name, bool& out, bool fallback) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return;
    }
    out = fallback;
    Repaired(name, *it, "not a boolean", Read(fallback));
}

void JsonFields::DateOr(const char* name, engine::DateTime& out, engine::DateTime fallback) {
    auto it = object_.find(name);
    if (it == object_.end())
        return;
    if (it->is_string()) {
        if (auto r = engine::DateTime::Parse(it->get_ref<const std::string&>())) {
            out = r.value();
            return;
        }
    }
    out = fallback;
    Repaired(name, *it, "not a date-time", fallback.ToRoundTripString());
}

namespace {

// A lenient array read: null clears, a non-array reads as null, each element
// through `element` (which returns what it read and why that differs).
template <typename T, typename Element>
void ReadArrayOr(const nlohmann::json& object, const char* name, std::optional<std::vector<T>>& out,
                 Element element, JsonFields& fields) {
    auto it = object.find(name);
    if (it == object.end())
        return;
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (!it->is_array()) {
        out.reset();
        fields.Repaired(name, *it, "not an array", "null");
        return;
    }
    std::vector<T> values;
    values.reserve(it->size());
    for (const auto& v : *it) {
        auto [value, why] = element(v);
        if (!why.empty())
            fields.Repaired(std::string(name) + "[" + std::to_string(values.size()) + "]", v, why,
                            Read(value));
        values.push_back(value);
    }
    out = std::move(values);
}

}  // namespace

void JsonFields::IntArrayOr(const char* name, std::optional<std::vector<int>>& out) {
    ReadArrayOr(
        object_, name, out,
        [](const nlohmann::json& v) {
            IntRepair r = NearestInt(v, 0, INT_MIN, INT_MAX);
            return std::pair<int, std::string>(r.value, std::move(r.why));
        },
        *this);
}

void JsonFields::BoolArrayOr(const char* name, std::optional<std::vector<bool>>& out) {
    ReadArrayOr(
        object_, name, out,
        [](const nlohmann::json& v) {
            return v.is_boolean() ? std::pair<bool, std::string>(v.get<bool>(), "")
                                  : std::pair<bool, std::string>(false, "not a boolean");
        },
        *this);
}

void JsonFields::IntArray(const char* name, std::optional<std::vector<int>>& out) {
    ReadArray(object_, name, out, &JsonFields::ToInt, *this);
}

void JsonFields::BoolArray(const char* name, std::optional<std::vector<bool>>& out) {
    ReadArray(object_, name, out, &ToBool, *this);
}

}  // namespace arcade
